// The browser's side of the application: the frame loop driven by the page's frame callback,
// and the page's test hook. Built only for the web.
#ifdef __EMSCRIPTEN__

#include "GameApp.h"
#include "ScenarioRunner.h"
#include "platform/core/Json.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <emscripten.h>

#include <vector>

namespace {

// The one application of the page, for the exported functions below.
GameApp* gApp = nullptr;

// Tells the page a frame was drawn, and in which scene.
EM_JS(void, ReportFrame, (double frame, const char* scene), {
    if (Module.tbFrameDrawn) {
        Module.tbFrameDrawn(frame, scene);
    }
});

// Whether the device has a mouse or another fine pointer; a phone has none and plays by touch.
EM_JS(int, PageHasFinePointer, (), {
    return typeof matchMedia == 'function' && matchMedia('(any-pointer: fine)').matches ? 1 : 0;
});

void FrameCallback(void* app) {
    static_cast<GameApp*>(app)->BrowserFrame();
}

engine::Value Error(const std::string& text) {
    engine::Value::Object answer;
    answer["error"] = engine::Value(text);
    return engine::Value(std::move(answer));
}

// Where a UI element is: its centre in drawable pixels from the top-left (as the page's
// canvas counts), whether it is active and whether it is what a tap there reaches.
engine::Value Locate(engine::World& world, engine::GameObject& element) {
    engine::Value::Object answer;
    answer["path"] = engine::Value(element.Path());
    answer["active"] = engine::Value(element.activeInHierarchy());
    const engine::UiLayout layout = engine::UiRect::LayoutOf(element);
    const glm::vec2 centre = layout.ToScreen(0.5f * (layout.min + layout.max));
    const int height = world.screen().height;
    answer["x"] = engine::Value(static_cast<double>(centre.x));
    answer["y"] = engine::Value(static_cast<double>(static_cast<float>(height - 1) - centre.y));
    bool onTop = false;
    if (auto* ui = world.GetSystem<engine::UiSystem>()) {
        engine::GameObject* hit = ui->Raycast(centre);
        onTop = hit != nullptr && hit->transform().IsChildOf(element.transform());
    }
    answer["onTop"] = engine::Value(onTop && element.activeInHierarchy());
    return engine::Value(std::move(answer));
}

// Every active object with a component of the type, in tree order.
std::vector<engine::GameObject*> WithComponent(engine::World& world, const std::string& type) {
    std::vector<engine::GameObject*> found;
    std::vector<engine::Transform*> stack;
    const auto& roots = world.RootTransforms();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back(*it);
    }
    while (!stack.empty()) {
        engine::GameObject& object = stack.back()->gameObject();
        stack.pop_back();
        if (!object.activeInHierarchy() || object.destroyRequested()) {
            continue;
        }
        for (const auto& component : object.components()) {
            if (component->type().name == type && !component->destroyRequested()) {
                found.push_back(&object);
                break;
            }
        }
        const auto& children = object.transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    return found;
}

}  // namespace

bool GameApp::BrowserHasFinePointer() {
    return PageHasFinePointer() != 0;
}

int GameApp::RunInBrowser() {
    gApp = this;
    window_->SetEventHandler([this](const void* event) {
        input_->HandleSdlEvent(event, world_->screen().width, world_->screen().height);
    });
    lastFrameMs_ = emscripten_get_now();
    // Frame rate 0: the browser's animation frames pace the loop. The call does not return;
    // this object and everything it owns live as long as the page.
    emscripten_set_main_loop_arg(&FrameCallback, this, 0, 1);
    return 0;
}

void GameApp::BrowserFrame() {
    engine::World& world = *world_;
    engine::Window& window = *window_;
    window.PollEvents();
    window.UpdateScreen(world.screen());
    const double now = emscripten_get_now();
    const float delta = static_cast<float>((now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    world.Frame(delta);
    window.SwapBuffers();
    // The page reads the frame count and the scene to know what is on screen.
    ReportFrame(static_cast<double>(world.time().frameCount()), world.activeSceneName().c_str());
    if (world.screen().quitRequested) {
        emscripten_cancel_main_loop();
    }
}

// Requests, one JSON object each:
//   {"status": true}                     scene, frame, game time, drawable size, mouse
//   {"locate": "Canvas/Reset"}           where a UI element is (see Locate)
//   {"list": "Button"}                   every active object with such a component, located
//   {"input": [...], "probes": [...]}    as in a scenario file, "at" left out: run at once;
//                                        the lines a scenario would print go to stdout
std::string GameApp::BrowserRequest(const std::string& request) {
    if (!world_) {
        return engine::Json::Write(Error("the game has not started"));
    }
    engine::World& world = *world_;
    std::string reason;
    auto parsed = engine::Json::Parse(request, reason);
    if (!parsed || !parsed->isObject()) {
        return engine::Json::Write(Error(parsed ? "expected an object" : reason));
    }
    engine::Value& data = *parsed;
    if (data.Find("status") != nullptr) {
        engine::Value::Object answer;
        answer["scene"] = engine::Value(world.activeSceneName());
        answer["frame"] = engine::Value(world.time().frameCount());
        answer["time"] = engine::Value(world.time().timeAsDouble());
        answer["width"] = engine::Value(world.screen().width);
        answer["height"] = engine::Value(world.screen().height);
        answer["mousePresent"] = engine::Value(input_->mousePresent());
        return engine::Json::Write(engine::Value(std::move(answer)));
    }
    if (const engine::Value* path = data.Find("locate")) {
        engine::GameObject* element = path->isString() ? world.Find(path->asString()) : nullptr;
        return engine::Json::Write(element != nullptr ? Locate(world, *element)
                                                      : Error("no object at that path"));
    }
    if (const engine::Value* type = data.Find("list")) {
        if (!type->isString()) {
            return engine::Json::Write(Error("\"list\" takes a component type name"));
        }
        engine::Value::Array items;
        for (engine::GameObject* object : WithComponent(world, type->asString())) {
            items.push_back(Locate(world, *object));
        }
        engine::Value::Object answer;
        answer["items"] = engine::Value(std::move(items));
        return engine::Json::Write(engine::Value(std::move(answer)));
    }
    // A scenario fragment, due now: the same probes, calls, messages and input as a file.
    engine::Value::Object& fields = data.asObject();
    for (const char* list : {"input", "probes"}) {
        if (auto it = fields.find(list); it != fields.end() && it->second.isArray()) {
            for (engine::Value& item : it->second.asArray()) {
                if (item.isObject() && item.Find("at") == nullptr) {
                    item.asObject()["at"] = engine::Value(world.time().timeAsDouble());
                }
            }
        }
    }
    fields["scene"] = engine::Value(world.activeSceneName());
    fields["duration"] = engine::Value(Scenario::kMaxDuration);
    std::string error;
    auto scenario = Scenario::FromValue(data, error);
    if (!scenario) {
        return engine::Json::Write(Error(error));
    }
    ScenarioRunner runner(*scenario, world, input_);
    runner.ApplyDueEvents();
    runner.RunDueProbes();
    engine::Value::Object answer;
    const std::string failure = runner.Finish();
    answer["ok"] = engine::Value(failure.empty());
    if (!failure.empty()) {
        answer["error"] = engine::Value(failure);
    }
    return engine::Json::Write(engine::Value(std::move(answer)));
}

// The page's test hook; the answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_request(const char* request) {
    static std::string answer;
    answer = gApp != nullptr ? gApp->BrowserRequest(request != nullptr ? request : "")
                             : engine::Json::Write(Error("the game has not started"));
    return answer.c_str();
}

#endif  // __EMSCRIPTEN__
