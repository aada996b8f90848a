// The game's gameplay options add experience bonuses and penalties that the
// player cannot switch off. The option sets those rewards to zero in the
// loaded game data after each game load and whenever the pause menu closes.

#include "fixes/menus/GameplayOptionDisableXPModifiers.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"
#include "RE/BGSGameplayOption.h"
#include "settings/SettingsVariables.h"

namespace GameplayOptionDisableXPModifiers {

namespace {

// The arguments sit inside the if, so descriptions such as GetFormDescription are not built while
// the detail key is off. The do/while (0) wrapper makes the macro one statement, which keeps it
// valid in an if/else without braces.
#define XP_DETAIL(kind, ...)                                                                                           \
    do {                                                                                                               \
        if (bGameplayOptionDisableXPModifiersLogger) {                                                                 \
            kind(__VA_ARGS__);                                                                                         \
        }                                                                                                              \
    } while (0)

int Flag(bool value) {
    return value ? 1 : 0;
}

} // namespace

// Either switch is enough to start the pass; DisableXPModifiers then decides reward by reward
// which sign is affected. With both off, no form is looked up.
void ApplyGameplayOptionDisableXPModifiersFeature() {
    XP_DETAIL(LOG_INFO,
              "called | [bGameplayOptionDisableXPModifiersBonus: {}] | [bGameplayOptionDisableXPModifiersPenalty: {}]",
              Flag(bGameplayOptionDisableXPModifiersBonus), Flag(bGameplayOptionDisableXPModifiersPenalty));
    if (bGameplayOptionDisableXPModifiersBonus || bGameplayOptionDisableXPModifiersPenalty) {
        DisableXPModifiers();
    }
}

void HandlePauseMenuClose() {
    XP_DETAIL(LOG_INFO, "called");
    ApplyGameplayOptionDisableXPModifiersFeature();
}

// Walks every gameplay option found and zeroes matching rewards in place. Running it again is
// harmless, because a reward already at 0 matches neither sign test.
void DisableXPModifiers() {
    // Both switches are copied once, so the whole pass works with the same pair of values.
    const bool bonus = bGameplayOptionDisableXPModifiersBonus;
    const bool penalty = bGameplayOptionDisableXPModifiersPenalty;
    const auto AllGameplayOptions = GetFormsFromPlugin<RE::BGSGameplayOption>("");
    if (AllGameplayOptions.empty()) {
        XP_DETAIL(LOG_ERROR, "cannot disable XPModifiers | AllGameplayOptions.size == 0");
        return;
    }
    XP_DETAIL(LOG_INFO,
              "Looping AllGameplayOptions (size: {}) | [bGameplayOptionDisableXPModifiersBonus: {}] | "
              "[bGameplayOptionDisableXPModifiersPenalty: {}]",
              AllGameplayOptions.size(), Flag(bonus), Flag(penalty));
    for (auto* option : AllGameplayOptions) {
        // Both the count and the array pointer are checked before the loop indexes into rewards.
        if (option->rewardCount == 0 || option->rewards == nullptr) {
            XP_DETAIL(LOG_INFO, "  --->  Skipping GameplayOption {} | GPOF->rewards.size == 0",
                      GetFormDescription(option));
            continue;
        }
        XP_DETAIL(LOG_INFO, "  --->  GameplayOption {}", GetFormDescription(option));
        for (std::uint32_t i = 0; i < option->rewardCount; ++i) {
            auto& reward = option->rewards[i];
            // Taken as a copy before the write, so the log line can still quote the old number
            // after the reward itself becomes 0.
            const float value = reward.value;
            const char* name = reward.name.c_str();
            // The sign decides which switch applies. With only the bonus switch on, 0.05 becomes 0
            // while -0.1 is kept; with only the penalty switch on it is the other way round. The
            // branches below change nothing and just log why a reward was left alone.
            if ((bonus && value > 0.0f) || (penalty && value < 0.0f)) {
                XP_DETAIL(LOG_INFO, "    --->  Disabling Reward | [Name: {}] | [Value: {}]", name, value);
                reward.value = 0.0f;
            } else if (value == 0.0f) {
                XP_DETAIL(LOG_INFO, "    --->  Skipping Reward | [Name: {}] | rewardValue == 0.0f", name);
            } else if (value > 0.0f) {
                XP_DETAIL(LOG_INFO, "    --->  Skipping Reward | [Name: {}] | bGameplayOptionDisableXPModifiersBonus",
                          name);
            } else {
                XP_DETAIL(LOG_INFO, "    --->  Skipping Reward | [Name: {}] | bGameplayOptionDisableXPModifiersPenalty",
                          name);
            }
        }
    }
}

} // namespace GameplayOptionDisableXPModifiers
