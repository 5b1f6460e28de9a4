/*
 * Checks in which order the Update, FixedUpdate and LateUpdate of several components are called,
 * also when components are enabled, disabled, created or destroyed in the middle of a phase.
 * Probes write each call into a shared list of lines and carry out actions planned for a given
 * frame and phase. Each case arranges its objects, runs two frames and compares the whole list, so
 * a missing, extra or misplaced call fails it. The lists show all updates of a frame first, then
 * its fixed steps, then the late updates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;
using Lines = std::vector<std::string>;

// Writes "<tag>.U", "<tag>.F" and "<tag>.L" for its Update, FixedUpdate and LateUpdate, and runs
// the action planned for a frame and phase on that phase's first call in the frame.
class PhaseProbe : public engine::Component {
public:
    PhaseProbe(Lines& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    // Frames are numbered by the application's frameCount, where the first Step is frame 1. A
    // second action for the same frame and phase replaces the first.
    void On(int frame, char phase, std::function<void()> action) {
        _plan[{frame, phase}] = std::move(action);
    }

protected:
    void Update(float) override { Call('U'); }
    void FixedUpdate(float) override { Call('F'); }
    void LateUpdate(float) override { Call('L'); }
    void Call(char phase) {
        // Logged before the action runs, so the call is on record even when the action destroys
        // this component.
        _log.push_back(_tag + "." + phase);
        const auto planned = _plan.find({static_cast<int>(App().Time().frameCount), phase});
        if (planned != _plan.end()) {
            // Moved out and erased before it runs: the action may destroy the component and _plan
            // with it, and the function must not be destroyed while it is running. Erasing also
            // keeps a second fixed step in the same frame from repeating it.
            auto action = std::move(planned->second);
            _plan.erase(planned);
            action();  // may destroy this component: nothing may follow
        }
    }

private:
    Lines& _log;
    std::string _tag;
    std::map<std::pair<int, char>, std::function<void()>> _plan;
};

// Components that keep the default of every phase but one.
class LateOnly : public engine::Component {
public:
    LateOnly(Lines& log, std::string tag) : _log(log), _tag(std::move(tag)) {}

protected:
    void LateUpdate(float) override { _log.push_back(_tag + ".L"); }

private:
    Lines& _log;
    std::string _tag;
};

// Together with LateOnly it shows that a component left out of some phases still takes its turn by
// creation order in the phase it has.
class FixedOnly : public engine::Component {
public:
    FixedOnly(Lines& log, std::string tag) : _log(log), _tag(std::move(tag)) {}

protected:
    void FixedUpdate(float) override { _log.push_back(_tag + ".F"); }

private:
    Lines& _log;
    std::string _tag;
};

struct PhaseOrderCase {
    const char* rule;
    std::function<void(engine::Application&, Lines&)> arrange;
    Lines calls;       // over two frames, each closed by "|"
    float dt = 0.02f;  // one fixed step a frame
};

// The tag names both the object and its log lines. The application owns the returned component, so
// the reference is good only until its object is destroyed.
PhaseProbe& Probe(engine::Application& app, Lines& log, const char* tag) {
    return app.CreateObject(tag).AddComponent<PhaseProbe>(log, tag);
}

TEST(UpdateOrder, PhasesFollowCreationOrderWhateverChangesDuringThem) {
    using engine::Application;
    const std::vector<PhaseOrderCase> cases = {
        {"creation order, whichever started first",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             a.Object().SetActive(false);
             auto& b = Probe(app, log, "b");
             // a is active from here on but has not started, so it misses the rest of frame 1. In
             // frame 2 it comes before b, because it was created first.
             b.On(1, 'U', [&a] { a.Object().SetActive(true); });
         },
         {"b.U", "b.F", "b.L", "|", "a.U", "b.U", "a.F", "b.F", "a.L", "b.L", "|"}},
        {"components using only some phases keep their places among the others",
         [](Application& app, Lines& log) {
             Probe(app, log, "a");
             app.CreateObject("m").AddComponent<LateOnly>(log, "m");
             app.CreateObject("f").AddComponent<FixedOnly>(log, "f");
             app.CreateObject("empty").AddComponent<engine::Component>();
             Probe(app, log, "b");
         },
         {"a.U", "b.U", "a.F", "f.F", "b.F", "a.L", "m.L", "b.L", "|", "a.U", "b.U", "a.F", "f.F", "b.F",
          "a.L", "m.L", "b.L", "|"}},
        {"disabled by an earlier one: skipped until enabled, then called in the same phase",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             a.On(1, 'U', [&b] { b.SetEnabled(false); });
             // b has already started and its turn comes after a's, so it is called in this very
             // LateUpdate, with no wait for the next frame.
             a.On(1, 'L', [&b] { b.SetEnabled(true); });
         },
         {"a.U", "a.F", "a.L", "b.L", "|", "a.U", "b.U", "a.F", "b.F", "a.L", "b.L", "|"}},
        {"enabled by a later one: called from the next phase on",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             b.On(1, 'L', [&a] { a.SetEnabled(false); });
             // a's turn in this Update has passed by the time b enables it, so frame 2 has no a.U
             // and a is back with FixedUpdate.
             b.On(2, 'U', [&a] { a.SetEnabled(true); });
         },
         {"a.U", "b.U", "a.F", "b.F", "a.L", "b.L", "|", "b.U", "a.F", "b.F", "a.L", "b.L", "|"}},
        {"a parent deactivated and reactivated mid-frame: skipped while inactive",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& parent = app.CreateObject("parent");
             auto& b = Probe(app, log, "b");
             // b has no change of its own here; it goes quiet and returns only through the active
             // state of its parent.
             b.GetTransform().SetParent(&parent.GetTransform());
             a.On(1, 'U', [&parent] { parent.SetActive(false); });
             a.On(1, 'L', [&parent] { parent.SetActive(true); });
         },
         {"a.U", "a.F", "a.L", "b.L", "|", "a.U", "b.U", "a.F", "b.F", "a.L", "b.L", "|"}},
        {"destroyed at once by an earlier one: never called again; one created then waits for its Start",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             a.On(1, 'U', [&app, &log, &b] {
                 app.DestroyImmediate(b.Object());
                 // c is created during frame 1 and has no call in it; its first is in the Update
                 // of frame 2.
                 Probe(app, log, "c");
             });
         },
         {"a.U", "a.F", "a.L", "|", "a.U", "c.U", "a.F", "c.F", "a.L", "c.L", "|"}},
        {"destroying an earlier one or its own object at once: the later phases go on without them",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             Probe(app, log, "c");
             b.On(1, 'U', [&app, &a] { app.DestroyImmediate(a.Object()); });
             // b destroys its own object from inside its call. The pass must go on to c, which
             // still gets its fixed step after b.F.
             b.On(1, 'F', [&app, &b] { app.DestroyImmediate(b.Object()); });
         },
         {"a.U", "b.U", "c.U", "b.F", "c.F", "c.L", "|", "c.U", "c.F", "c.L", "|"}},
        {"destroyed at the end of the frame: called to the end of it",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             // Unlike DestroyImmediate, this leaves b running through the fixed and late phases of
             // frame 1; it is missing from frame 2 on.
             a.On(1, 'U', [&app, &b] { app.Destroy(b.Object()); });
         },
         {"a.U", "b.U", "a.F", "b.F", "a.L", "b.L", "|", "a.U", "a.F", "a.L", "|"}},
        {"disabled in a fixed step: out of the frame's following steps",
         [](Application& app, Lines& log) {
             auto& a = Probe(app, log, "a");
             auto& b = Probe(app, log, "b");
             // A dt of 0.04 gives two fixed steps a frame. b switches a off in the first, so the
             // second logs b.F alone, and a has no LateUpdate either.
             b.On(1, 'F', [&a] { a.SetEnabled(false); });
         },
         {"a.U", "b.U", "a.F", "b.F", "b.F", "b.L", "|", "b.U", "b.F", "b.F", "b.L", "|"},
         0.04f},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.rule);
        Lines log;  // outlives the application
        TestApplication app;
        testCase.arrange(*app, log);
        for (int frame = 0; frame < 2; ++frame) {
            app->Step(testCase.dt);
            // Closes the frame, so a call that slips into the next frame shows as a difference.
            log.push_back("|");
        }
        EXPECT_EQ(log, testCase.calls);
    }
}

}  // namespace
