#include "GameApp.h"
#include "LaunchOptions.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const int code = ParseCommandLine(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }
    GameApp app(std::move(options));
    return app.Run();
}
