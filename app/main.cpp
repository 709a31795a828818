/*
 * Reads the command line, installs crash reporting, then runs the game and returns its exit code.
 */
#include "CrashReport.h"
#include "GameApp.h"
#include "LaunchOptions.h"
#include "platform/prefs/PreferenceStore.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int code = ParseCommandLine(argc, argv, options); code != 0) {
        // A negative code stops the program with exit status 0; a positive one becomes the status
        // itself.
        return code < 0 ? 0 : code;
    }
    // Reports go beside the preference file, whichever store the run uses.
    CrashReport::Install(engine::PreferenceStore::DefaultPath(
                             options.prefsPath.empty() ? nullptr : options.prefsPath.c_str())
                             .parent_path(),
                         TB_VERSION, argc, argv);
    GameApp app(std::move(options));
    return app.Run();
}
