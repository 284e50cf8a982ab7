// A routine waiting n frames resumes in exactly the n-th frame after the one that began the
// wait: not one early, not one late.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Starts its routine in its first Update, as game code does.
struct Starter : ComponentT<Starter> {
    std::function<void(Starter*)> onFirstUpdate;
    void Update() override {
        if (onFirstUpdate) {
            auto run = std::move(onFirstUpdate);
            onFirstUpdate = nullptr;
            run(this);
        }
    }
};

TEST(WaitFrames, ResumesInTheNthFrameAfterTheWaitBegan) {
    for (int n : {1, 2, 3}) {
        for (bool midChain : {false, true}) {
            SCOPED_TRACE("WaitFrames(" + std::to_string(n) + ")" +
                         (midChain ? " after a wait of seconds" : ""));
            World::Reset();
            Starter* s = GameObject::Create("s")->AddComponent<Starter>();
            std::int64_t began = -1;
            std::int64_t resumed = -1;
            s->onFirstUpdate = [&](Starter* self) {
                Routine r;
                if (midChain) {
                    // The frame wait then begins in the frame the seconds wait ends.
                    r.Wait(0.25f);
                }
                r.Then([&] { began = Time::FrameCount(); }).WaitFrames(n).Then([&] {
                    resumed = Time::FrameCount();
                });
                Scheduler::Start(self, std::move(r));
            };
            for (int frame = 0; frame < 12 && resumed < 0; ++frame) {
                World::Get().Step(0.1f);
            }
            ASSERT_GE(began, 1);
            EXPECT_EQ(resumed - began, n);
        }
    }
    World::Reset();
}

}  // namespace
