/*
 * Checks TDeveloperChord, which turns the window's key events into developer commands.
 * Ctrl+Alt+Shift+F9 arms it, and one following Ctrl+Alt function key then yields a command or is
 * taken, and disarms it. Each parameterised case feeds its steps in order to one chord through
 * WindowKey and checks the answer to every step, so the state carries from step to step. The cases
 * cover X keeping the press of console-switch keys, auto-repeated releases, extra modifiers and
 * the keypad flag. A separate test follows Armed through Key.
 */
#include "view/DeveloperChord.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
constexpr quint32 kSwitchVt5 = 0x1008FE05; // XF86Switch_VT_5: what X makes of Ctrl+Alt+F5
constexpr quint32 kSwitchVt6 = 0x1008FE06;

// One key event as the window sees it, and what the chord must answer.
struct Step
{
    // One input to WindowKey together with the answer it must give. A keysym of 0 stands for none,
    // and autoRepeat is set only on releases built by Release.
    bool press;
    int key;
    Qt::KeyboardModifiers modifiers;
    TChordCommand expected;
    quint32 keysym = 0;
    bool autoRepeat = false;
};

// Builds a press with no auto-repeat flag.
Step Press(int key, Qt::KeyboardModifiers modifiers, TChordCommand expected, quint32 keysym = 0)
{
    return Step{true, key, modifiers, expected, keysym};
}

Step Release(int key, Qt::KeyboardModifiers modifiers, TChordCommand expected, quint32 keysym = 0,
             bool autoRepeat = false)
{
    return Step{false, key, modifiers, expected, keysym, autoRepeat};
}

// Every case that starts armed begins with this step, and the arming press is itself answered
// Taken.
const Step kArm = Press(Qt::Key_F9, kCtrlAltShift, TChordCommand::Taken);

struct ChordCase
{
    const char *name;
    std::vector<Step> steps;
};

class DeveloperChordTest : public testing::TestWithParam<ChordCase>
{
};

// A single chord lives through the whole case, so each answer depends on the steps before it.
TEST_P(DeveloperChordTest, AnswersEachKeyOfTheSequence)
{
    TDeveloperChord chord;
    int n = 0;
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        const TChordCommand got =
            chord.WindowKey(step.press, step.key, step.keysym, step.modifiers, step.autoRepeat);
        // Both sides are compared as int, so a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(step.expected));
    }
}

// TheReleaseOfASeenPressCountsOnce: the F5 press before arming is taken, the first release after
// arming only ends that earlier press, and only the second release, with no press seen, acts as
// one X kept. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DeveloperChordTest,
    testing::Values(ChordCase{"ArmedF3RebuildsTheRouteStops",
                              {kArm, Press(Qt::Key_F3, kCtrlAlt, TChordCommand::RebuildRouteStops)}},
                    ChordCase{"ArmedF4AsksForAnObjectCode",
                              {kArm, Press(Qt::Key_F4, kCtrlAlt, TChordCommand::ShowObjectByCode)}},
                    ChordCase{"ArmedF5TogglesTheDiagnostics",
                              {kArm, Release(Qt::Key_F9, kCtrlAltShift, TChordCommand::None),
                               Press(Qt::Key_F5, kCtrlAlt, TChordCommand::ToggleDiagnostics),
                               Release(Qt::Key_F5, kCtrlAlt, TChordCommand::None)}},
                    ChordCase{"ArmedF6AsksForTheSelectionDiagnostics",
                              {kArm, Press(Qt::Key_F6, kCtrlAlt, TChordCommand::SelectionDiagnostics)}},
                    ChordCase{"ArmedF7Redraws", {kArm, Press(Qt::Key_F7, kCtrlAlt, TChordCommand::Redraw)}},
                    ChordCase{"NotArmedTheKeysAreTakenAndAskForNothing",
                              {Press(Qt::Key_F5, kCtrlAlt, TChordCommand::Taken),
                               Press(Qt::Key_F3, kCtrlAlt, TChordCommand::Taken)}},
                    ChordCase{"OneCommandPerArming",
                              {kArm, Press(Qt::Key_F3, kCtrlAlt, TChordCommand::RebuildRouteStops),
                               Press(Qt::Key_F3, kCtrlAlt, TChordCommand::Taken)}},
                    ChordCase{"F1F8AndF9WithCtrlAltDisarm",
                              {kArm, Press(Qt::Key_F8, kCtrlAlt, TChordCommand::Taken),
                               Press(Qt::Key_F5, kCtrlAlt, TChordCommand::Taken), kArm,
                               Press(Qt::Key_F1, kCtrlAlt, TChordCommand::Taken),
                               Press(Qt::Key_F7, kCtrlAlt, TChordCommand::Taken), kArm,
                               Press(Qt::Key_F9, kCtrlAlt, TChordCommand::Taken),
                               Press(Qt::Key_F6, kCtrlAlt, TChordCommand::Taken)}},
                    ChordCase{"OtherKeysAndModifiersLeaveItArmed",
                              {kArm, Press(Qt::Key_F2, kCtrlAlt, TChordCommand::None),
                               Press(Qt::Key_A, kCtrlAlt, TChordCommand::None),
                               Press(Qt::Key_F5, Qt::ControlModifier, TChordCommand::None),
                               Press(Qt::Key_F5, kCtrlAltShift, TChordCommand::None),
                               Press(Qt::Key_F5, kCtrlAlt, TChordCommand::ToggleDiagnostics)}},
                    ChordCase{"AnExtraModifierDoesNotArm",
                              {Press(Qt::Key_F9, kCtrlAltShift | Qt::MetaModifier, TChordCommand::None),
                               Press(Qt::Key_F5, kCtrlAlt, TChordCommand::Taken)}},
                    ChordCase{
                        "TheKeypadFlagIsNoModifier",
                        {Press(Qt::Key_F9, kCtrlAltShift | Qt::KeypadModifier, TChordCommand::Taken),
                         Press(Qt::Key_F5, kCtrlAlt | Qt::KeypadModifier, TChordCommand::ToggleDiagnostics)}},
                    // X keeps the press of Ctrl+Alt+F1..F12 for console switching and passes on the release,
                    // with the console-switch keysym and no Qt key.
                    ChordCase{"AReleaseWhosePressXKeptStandsForThePress",
                              {kArm, Release(0, kCtrlAlt, TChordCommand::ToggleDiagnostics, kSwitchVt5)}},
                    ChordCase{"TheConsoleSwitchKeysymCountsAsItsFunctionKey",
                              {kArm, Press(0, kCtrlAlt, TChordCommand::SelectionDiagnostics, kSwitchVt6),
                               Release(0, kCtrlAlt, TChordCommand::None, kSwitchVt6)}},
                    ChordCase{"ARepeatedReleaseIsNoRelease",
                              {kArm, Release(Qt::Key_F5, kCtrlAlt, TChordCommand::None, 0, true),
                               Release(Qt::Key_F5, kCtrlAlt, TChordCommand::ToggleDiagnostics)}},
                    ChordCase{"TheReleaseOfASeenPressCountsOnce",
                              {Press(Qt::Key_F5, kCtrlAlt, TChordCommand::Taken), kArm,
                               Release(Qt::Key_F5, kCtrlAlt, TChordCommand::None),
                               Release(Qt::Key_F5, kCtrlAlt, TChordCommand::ToggleDiagnostics)}}),
    [](const testing::TestParamInfo<ChordCase> &info) { return std::string(info.param.name); });

// Key takes only a key and modifiers. A Ctrl+Alt key that is no chord key, such as F2, leaves the
// chord armed, while F8 disarms it without a command.
TEST(DeveloperChord, ArmedShowsBetweenTheArmingAndTheNextChordKey)
{
    TDeveloperChord chord;
    EXPECT_FALSE(chord.Armed());
    chord.Key(Qt::Key_F9, kCtrlAltShift);
    EXPECT_TRUE(chord.Armed());
    chord.Key(Qt::Key_F2, kCtrlAlt);
    EXPECT_TRUE(chord.Armed());
    chord.Key(Qt::Key_F8, kCtrlAlt);
    EXPECT_FALSE(chord.Armed());
}

} // namespace
