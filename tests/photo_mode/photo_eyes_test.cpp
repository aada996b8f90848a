// Photo mode holds the eyes still: the game's eye evaluation, run each frame,
// is skipped while the menu is open and runs again after it closed.

#include "PhotoModeFixture.h"

#include "Frames.h"
#include "InstallSites.h"
#include "WorldEvents.h"

#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace {

namespace photo = game::photo;
namespace frames = game::frames;
namespace eyes = PhotoModeCode::FixPhotoModeEyeTracking;

class PhotoEyes : public ktest::PhotoModeFixture {
  protected:
    // A setting the test passes itself wins, since emplace leaves an existing key alone. The actor
    // is added after Start, so it is evaluated next to the player from the first frame on.
    void StartEyes(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixPhotoModeEyeTracking", "1");
        Start(settings);
        sarah_ = Add({});
    }
    int Blocked() const { return CountOf("[info] [EvaluateEyeTracking] blocking Eye Tracking update"); }

    RE::Actor* sarah_ = nullptr;
};

TEST_F(PhotoEyes, EyesStandStillWhileTheMenuIsOpenAndMoveAfterItCloses) {
    StartEyes();
    frames::Run(2);
    EXPECT_EQ(photo::EyeMoves(sarah_), 2);
    EXPECT_EQ(photo::EyeMoves(game::world::Player()), 2);

    photo::Open();
    // Three frames with two evaluated actors, sarah_ and the player, give 3 * 2 = 6 skipped
    // evaluations and as many log lines.
    frames::Run(3);
    EXPECT_EQ(photo::EyeMoves(sarah_), 2);
    EXPECT_EQ(photo::EyeMoves(game::world::Player()), 2);
    EXPECT_EQ(Blocked(), 6); // one line per skipped evaluation

    photo::Close();
    frames::Run(1);
    EXPECT_EQ(photo::EyeMoves(sarah_), 3);
    EXPECT_EQ(Blocked(), 6);
    // The game's evaluation got the argument its caller passed.
    const auto history = game::History(game::sites::kEvaluateEyeTracking);
    // Calling back() on an empty history would be undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().args[0], game::Arg(sarah_));
}

TEST_F(PhotoEyes, WithoutLoggingTheSkipIsSilent) {
    StartEyes({{"bLogging", "0"}});
    photo::Open();
    frames::Run(2);
    EXPECT_EQ(photo::EyeMoves(sarah_), 0);
    EXPECT_EQ(Blocked(), 0);
}

TEST_F(PhotoEyes, AReloadThatTurnsTheFixOffLetsEveryEvaluationRunWhileTheFlagIsKept) {
    StartEyes({{"bDebugReloadINIOnLoadGameEvent", "1"}});
    auto keys = Baseline();
    keys["bFixPhotoModeFacialExpression"] = "1";
    keys["bDebugReloadINIOnLoadGameEvent"] = "1";
    keys["bFixPhotoModeEyeTracking"] = "0";
    // The whole file is written anew from the baseline keys, with the three changed ones on top.
    std::string text = "[Settings]\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    WriteSettings("Korrelind.ini", text);
    game::world::LoadSaveGame();
    ASSERT_FALSE(bFixPhotoModeEyeTracking);

    photo::Open();
    // The open menu is still recorded with the setting off; only the skipping depends on the
    // setting.
    EXPECT_TRUE(eyes::bPhotoModeMenuOpen);
    frames::Run(2);
    EXPECT_EQ(photo::EyeMoves(sarah_), 2);
    EXPECT_EQ(Blocked(), 0);
}

TEST_F(PhotoEyes, AnEvaluationMeetingTheLockHeldElsewhereRuns) {
    StartEyes();
    photo::Open();
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    // The other thread keeps the mutex for the whole frame. Since done is set only after that
    // frame, an evaluation that waited for the lock would hang the test.
    std::thread other([&] {
        std::lock_guard lock(eyes::PhotoModeMenuOpenMutex);
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
    });
    while (!held) {
        std::this_thread::yield();
    }
    frames::Run(1);
    // This must come before join, or the other thread would yield forever.
    done = true;
    other.join();
    EXPECT_EQ(photo::EyeMoves(sarah_), 1);
    // With the lock free again the open menu is seen, so the count stays at 1.
    frames::Run(1);
    EXPECT_EQ(photo::EyeMoves(sarah_), 1);
}

TEST_F(PhotoEyes, AGameLoadInPhotoModeLetsTheEyesMoveUntilTheMenuOpensAgain) {
    StartEyes();
    photo::Open();
    frames::Run(1);
    game::world::LoadSaveGame();
    // The load clears the flag without a Close, so of the two frames only the second moves the
    // eyes.
    EXPECT_FALSE(eyes::bPhotoModeMenuOpen);
    frames::Run(1);
    EXPECT_EQ(photo::EyeMoves(sarah_), 1);
    photo::Close();
    photo::Open();
    frames::Run(1);
    EXPECT_EQ(photo::EyeMoves(sarah_), 1);
}

} // namespace
