// The browser's rules with plain values: the album choice and the position label, the title
// buttons' looks, the key policy, the command line. No widgets, no application object.
#include <gtest/gtest.h>

#include <Qt>

#include "browser_core/BrowserState.h"
#include "browser_core/CommandLine.h"
#include "browser_core/KeyPolicy.h"
#include "browser_core/TitleButtons.h"

using namespace browser;

namespace browser {
// GoogleTest finds this through the argument's namespace, so it has to stay inside browser. A
// failed comparison then reads as button name and image number.
void PrintTo(const TitleButtons::Draw& d, std::ostream* os) { *os << Design(d.button).name << ":" << d.image; }
}  // namespace browser

// ChooseNode asks the source for the node's pictures and, when there are some, selects the first.
// The label shows the selected index plus one over the count, so index 0 of nine reads "1/9".
TEST(BrowserState, AlbumNodesFillTheListByTheirExactText) {
    const AlbumTableSource albums("/prog/");
    BrowserState s;
    s.ChooseNode(albums, "Brunety");
    EXPECT_EQ(s.AlbumFolder(), "/prog/Brunety/");
    ASSERT_EQ(s.Count(), 9);
    EXPECT_EQ(s.Pictures().front(), "Bruneta01.jpm");
    EXPECT_EQ(s.Pictures().back(), "Bruneta09.jpm");
    EXPECT_EQ(s.Selected(), 0);
    EXPECT_EQ(s.SelectedPath(), "/prog/Brunety/Bruneta01.jpm");
    EXPECT_EQ(s.PositionLabel(), "1/9");

    // Wrong case, a trailing space, an ordinary node and an empty text all miss. The first of them
    // follows a filled list, so it also shows that a miss clears the earlier album instead of
    // leaving it in place.
    for (const char* other : {"blondyny", "Blondyny ", "Sbírka", ""}) {
        s.ChooseNode(albums, other);
        EXPECT_EQ(s.Count(), 0) << other;
        EXPECT_TRUE(s.AlbumFolder().isEmpty()) << other;  // empty exactly when the list is
        EXPECT_EQ(s.Selected(), -1) << other;
        EXPECT_EQ(s.PositionLabel(), "0/0") << other;
        EXPECT_TRUE(s.SelectedPath().isEmpty()) << other;
    }
}

// Both steps return whether the selection moved. At an end they return false and leave it where it
// was; there is no wrap-around.
TEST(BrowserState, NextAndPreviousStopAtTheEnds) {
    BrowserState s;
    s.ChooseNode(AlbumTableSource("/p/"), "Blondyny");
    EXPECT_FALSE(s.Previous());
    // From index 0, eight steps reach index 8, the last of nine.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(s.Next());
    EXPECT_EQ(s.PositionLabel(), "9/9");
    EXPECT_FALSE(s.Next());
    EXPECT_EQ(s.Selected(), 8);
    EXPECT_TRUE(s.Previous());
    EXPECT_EQ(s.PositionLabel(), "8/9");

    // No selection: the label counts from 0 and next selects the first picture.
    s.Select(9);
    // Valid indexes are 0 to 8, so 9 clears the selection rather than being clamped to the last
    // picture. The list itself stays, which is why the label still counts nine.
    EXPECT_EQ(s.Selected(), -1);
    EXPECT_EQ(s.PositionLabel(), "0/9");
    // Only Next leaves the unselected state: it moves from -1 to 0, while Previous has nowhere to
    // go.
    EXPECT_FALSE(s.Previous());
    EXPECT_TRUE(s.Next());
    EXPECT_EQ(s.Selected(), 0);
}

// BrowserState knows albums only through PictureSource, so any implementation can supply them.
TEST(BrowserState, AnotherPictureSourceTakesTheAlbumsPlace) {
    struct OneFolder : PictureSource {
        std::optional<NodePictures> ForNode(const QString& text) const override {
            // nullopt means that the node has no pictures; BrowserState answers it with an empty
            // list, as the last check of this test shows.
            if (text != "Moje") return std::nullopt;
            // Folder, names, files as bytes, and the index to start at. With the files left empty,
            // paths are made from folder and name.
            return NodePictures{"/home/me/", {"a.jpm", "b.jpm"}, {}, 0};
        }
    } source;
    BrowserState s;
    s.ChooseNode(source, "Moje");
    EXPECT_EQ(s.PositionLabel(), "1/2");
    EXPECT_EQ(s.SelectedPath(), "/home/me/a.jpm");
    s.ChooseNode(source, "Blondyny");
    EXPECT_EQ(s.Count(), 0);
}

// Pictures of one's own carry their files as bytes (a name need not be UTF-8) and may start at
// any picture; a file list that does not match the names is refused whole.
TEST(BrowserState, OwnPicturesKeepTheirFilesAndStartWhereAsked) {
    BrowserState s;
    // The second name shows a replacement character where the file has the byte 0xff. Opening must
    // go by the bytes, since the shown name can't be turned back into the real one.
    s.ShowPictures(NodePictures{"/x/", {"a", "b\ufffd"}, {"/x/a", "/x/b\xff"}, 1});
    EXPECT_EQ(s.Selected(), 1);
    EXPECT_EQ(s.FileAt(1), QByteArray("/x/b\xff"));
    // An index past the end gives an empty path rather than an error.
    EXPECT_EQ(s.FileAt(2), QByteArray());
    // Two names with one file: names and files are paired by index, so nothing is kept, not even
    // the folder.
    s.ShowPictures(NodePictures{"/x/", {"a", "b"}, {"/x/a"}, 0});
    EXPECT_EQ(s.Count(), 0);
    EXPECT_TRUE(s.AlbumFolder().isEmpty());
    s.ShowPictures(NodePictures{"/x/", {"a"}, {}, 5});  // out of range: the first
    EXPECT_EQ(s.Selected(), 0);
    // No files were given here, so the bytes come from folder plus name. An empty file list is
    // therefore not a mismatch.
    EXPECT_EQ(s.FileAt(0), QByteArray("/x/a"));
}

// The flag is a plain switch: it stays on until it is turned off, so whoever sets it has to clear
// it again.
TEST(BrowserState, LoadFailuresAreQuietOnlyWhileTheGamePicks) {
    BrowserState s;
    EXPECT_EQ(s.OnLoadFailure(), LoadFailure::AskTheUser);
    s.SetQuietFailures(true);
    EXPECT_EQ(s.OnLoadFailure(), LoadFailure::Quiet);
    s.SetQuietFailures(false);
    EXPECT_EQ(s.OnLoadFailure(), LoadFailure::AskTheUser);
}

// A new object treats no button as drawn yet, so the first Reset returns all nine. Normal images
// have even numbers, and the lit look is the next odd one. The order of the list is part of the
// contract, as the vectors are compared element by element.
TEST(TitleButtons, FirstResetDrawsEveryNormalImageInResetOrder) {
    TitleButtons b;
    using T = TitleButton;
    const std::vector<TitleButtons::Draw> expected{{T::maximize, 18}, {T::help, 4},   {T::zpet, 14},
                                                   {T::vpred, 8},     {T::skutecny_prep, 12}, {T::cela, 0},
                                                   {T::puzzle, 6},    {T::minimize, 10}, {T::exit, 2}};
    EXPECT_EQ(b.Reset(false), expected);
    // Tag 0 is normal, 1 lit and 2 pressed.
    for (const auto& d : kTitleButtons) EXPECT_EQ(b.Tag(d.button), 0) << d.name;
    EXPECT_TRUE(b.Reset(false).empty()) << "normal buttons are left alone";
}

// Each call returns only the draws it makes necessary, so the caller can paint exactly those. The
// steps build on each other: every expectation depends on the state left by the call before.
TEST(TitleButtons, LightPressAndReset) {
    using T = TitleButton;
    using D = std::vector<TitleButtons::Draw>;
    TitleButtons b;
    b.Reset(false);
    EXPECT_EQ(b.Hover(T::vpred, false), (D{{T::vpred, 9}}));
    EXPECT_EQ(b.Tag(T::vpred), 1);
    EXPECT_TRUE(b.Hover(T::vpred, false).empty()) << "moving within a lit button redraws nothing";
    // At most one button is lit. Moving straight to another puts the old one back first and then
    // lights the new one, in that order.
    EXPECT_EQ(b.Hover(T::zpet, false), (D{{T::vpred, 8}, {T::zpet, 15}}));
    EXPECT_TRUE(b.Press(T::zpet).empty()) << "only the close button has a pressed look";
    EXPECT_EQ(b.Hover(T::exit, false), (D{{T::zpet, 14}, {T::exit, 3}}));
    // The pressed look reuses normal image 2, so the image alone can't tell pressed from normal;
    // the tag can.
    EXPECT_EQ(b.Press(T::exit), (D{{T::exit, 2}}));
    EXPECT_EQ(b.Tag(T::exit), 2);
    EXPECT_TRUE(b.Press(T::exit).empty());
    // Reset goes by the tag, so it draws image 2 again although that image is already showing.
    EXPECT_EQ(b.Reset(false), (D{{T::exit, 2}}));
    EXPECT_EQ(b.Tag(T::exit), 0);
    // The maximize button uses the restore pair while the window is maximized.
    EXPECT_EQ(b.Hover(T::maximize, true), (D{{T::maximize, 17}}));
    // The same flag must be passed here as for the hover, for it picks the pair: 16 and 17 while
    // maximized, 18 and 19 otherwise.
    EXPECT_EQ(b.Reset(true), (D{{T::maximize, 16}}));
    EXPECT_EQ(ButtonLeft(560, true, 598), 560);
    // A right-anchored button keeps its distance from the right edge of the 598-pixel design
    // width: 560 + (800 - 598) = 762.
    EXPECT_EQ(ButtonLeft(560, true, 800), 762);
    // A button that is not anchored ignores the window width.
    EXPECT_EQ(ButtonLeft(43, false, 800), 43);
}

// PlanKey only decides; carrying out the plan is left to the caller. Return in the picture list
// asks for two actions at once, the promotional screen and then the tree's Enter, whereas F1 shows
// the screen without counting as handled.
TEST(KeyPolicy, KeysByFocus) {
    using F = KeyFocus;
    struct Case {
        int key;
        F focus;
        bool promotional, focusTree, treeEnter, handled;
    } cases[] = {
        {Qt::Key_Backspace, F::PictureList, false, true, false, true},
        {Qt::Key_Backspace, F::Tree, false, false, false, false},
        {Qt::Key_Backspace, F::Other, false, false, false, false},
        {Qt::Key_Return, F::PictureList, true, false, true, true},
        {Qt::Key_Enter, F::PictureList, true, false, true, true},
        {Qt::Key_Return, F::Tree, false, false, true, false},
        {Qt::Key_Return, F::Other, false, false, true, false},
        {Qt::Key_F1, F::Other, true, false, false, false},
        {Qt::Key_F1, F::PictureList, true, false, false, false},
        {Qt::Key_Escape, F::PictureList, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Modifiers and scrollsAcross are left at their defaults here.
        const KeyPlan p = PlanKey(c.key, c.focus);
        const std::string what = std::to_string(c.key) + "/" + std::to_string(int(c.focus));
        EXPECT_EQ(p.showPromotional, c.promotional) << what;
        EXPECT_EQ(p.focusTree, c.focusTree) << what;
        EXPECT_EQ(p.thenTreeEnter, c.treeEnter) << what;
        EXPECT_EQ(p.handled, c.handled) << what;
    }
    // With the first flag off, Enter moves to the pictures; with it on, the second flag chooses
    // between expanding and collapsing.
    EXPECT_EQ(PlanTreeEnter(false, false), TreeEnter::FocusPictureList);
    EXPECT_EQ(PlanTreeEnter(true, false), TreeEnter::Expand);
    EXPECT_EQ(PlanTreeEnter(true, true), TreeEnter::CollapseAll);
}

// Here a key's meaning depends on focus, modifiers and, for the arrows in the view, on whether the
// picture can scroll sideways.
TEST(KeyPolicy, TheBrowsersOwnKeysByFocusAndModifiers) {
    using F = KeyFocus;
    using C = BrowserCommand;
    // Left without an initialiser, none is the empty flag set, since QFlags starts at zero.
    const Qt::KeyboardModifiers none, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                keypad = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        F focus;
        // Matters only with the focus in the view: the same Right key still steps when the picture
        // list has the focus.
        bool scrollsAcross;
        C command;
    } cases[] = {
        // Stepping: everywhere in the browser but the tree.
        {Qt::Key_Right, none, F::PictureList, false, C::Next},
        {Qt::Key_Space, none, F::PictureList, false, C::Next},
        {Qt::Key_Left, none, F::PictureList, false, C::Previous},
        {Qt::Key_Right, none, F::View, false, C::Next},
        {Qt::Key_Left, none, F::Other, false, C::Previous},
        {Qt::Key_Right, keypad, F::Other, false, C::Next},
        {Qt::Key_Right, none, F::Tree, false, C::None},
        {Qt::Key_Space, none, F::Tree, false, C::None},
        // A view whose picture is wider than it scrolls with the arrows; Space still steps.
        {Qt::Key_Right, none, F::View, true, C::None},
        {Qt::Key_Left, none, F::View, true, C::None},
        {Qt::Key_Space, none, F::View, true, C::Next},
        {Qt::Key_Right, none, F::PictureList, true, C::Next},
        // Home and End: the list's own there, ours in the view.
        {Qt::Key_Home, none, F::PictureList, false, C::None},
        {Qt::Key_End, none, F::PictureList, false, C::None},
        {Qt::Key_Home, none, F::View, true, C::First},
        {Qt::Key_End, none, F::View, false, C::Last},
        {Qt::Key_Home, none, F::Tree, false, C::None},
        // The list's other keys stay its own; Escape is nothing new.
        {Qt::Key_Down, none, F::PictureList, false, C::None},
        {Qt::Key_PageDown, none, F::PictureList, false, C::None},
        {Qt::Key_Escape, none, F::View, false, C::None},
        // A modifier makes another key.
        {Qt::Key_Right, shift, F::PictureList, false, C::None},
        {Qt::Key_Right, ctrl, F::PictureList, false, C::None},
        {Qt::Key_Space, ctrl, F::View, false, C::None},
        // Zoom and open: Ctrl, in any control of the browser, the tree too.
        {Qt::Key_Plus, ctrl, F::Tree, false, C::ZoomIn},
        {Qt::Key_Plus, ctrl | shift, F::View, false, C::ZoomIn},
        {Qt::Key_Equal, ctrl, F::PictureList, false, C::ZoomIn},
        {Qt::Key_Plus, ctrl | keypad, F::PictureList, false, C::ZoomIn},
        {Qt::Key_Minus, ctrl | keypad, F::Other, false, C::ZoomOut},
        {Qt::Key_0, ctrl, F::PictureList, false, C::ZoomFit},
        {Qt::Key_1, ctrl, F::View, false, C::ZoomActual},
        {Qt::Key_O, ctrl, F::Tree, false, C::Open},
        {Qt::Key_Q, ctrl, F::Tree, false, C::Quit},
        {Qt::Key_Q, ctrl, F::PictureList, false, C::Quit},
        {Qt::Key_Q, none, F::View, false, C::None},
        {Qt::Key_Q, ctrl | shift, F::Other, false, C::None},
        {Qt::Key_Plus, none, F::View, false, C::None},
        {Qt::Key_Minus, none, F::Tree, false, C::None},  // the tree's own collapse
        {Qt::Key_O, ctrl | shift, F::View, false, C::None},
        {Qt::Key_0, Qt::AltModifier, F::View, false, C::None},
        // Another window (the game, a dialog) keeps every one of them.
        {Qt::Key_Right, none, F::Elsewhere, false, C::None},
        {Qt::Key_Space, none, F::Elsewhere, false, C::None},
        {Qt::Key_Plus, ctrl, F::Elsewhere, false, C::None},
        {Qt::Key_O, ctrl, F::Elsewhere, false, C::None},
        {Qt::Key_Q, ctrl, F::Elsewhere, false, C::None},  // the game is not ended behind the player
    };
    for (const Case& c : cases) {
        // The keypad flag makes no difference to the command. Shift is let through for Ctrl and
        // Plus, which many keyboards can't type without it, but turns Ctrl+O and Ctrl+Q into keys
        // that do nothing.
        const KeyPlan p = PlanKey(c.key, c.focus, c.modifiers, c.scrollsAcross);
        const std::string what = std::to_string(c.key) + "/" + std::to_string(int(c.modifiers)) + "/" +
                                 std::to_string(int(c.focus)) + "/" + std::to_string(c.scrollsAcross);
        EXPECT_EQ(p.command, c.command) << what;
        // For these keys, handled and a command go together. A key without a command must stay
        // unhandled so that the focused control can still use it, as the list does with Home and
        // End.
        EXPECT_EQ(p.handled, c.command != C::None) << what;
        // The new commands must not set off the actions of the original keys as well.
        EXPECT_FALSE(p.showPromotional || p.focusTree || p.thenTreeEnter) << what;
    }
    // The original keys look at the key alone, in any window.
    EXPECT_TRUE(PlanKey(Qt::Key_Backspace, F::PictureList, ctrl).focusTree);
    // Even the focus Elsewhere, which blocks every command above, doesn't stop F1.
    EXPECT_TRUE(PlanKey(Qt::Key_F1, F::Elsewhere, ctrl).showPromotional);
    EXPECT_TRUE(PlanKey(Qt::Key_Return, F::PictureList, shift).showPromotional);
    // The original keys set their own flags in the plan and leave the command at None.
    EXPECT_EQ(PlanKey(Qt::Key_Return, F::PictureList, ctrl).command, C::None);
}

// Options are read from left to right and the first one settles the action; a "--" makes
// everything after it a path.
TEST(CommandLine, OptionsAndPaths) {
    using A = CommandLine::Action;
    struct Case {
        // Bytes rather than QString, as a file name on the command line need not be valid UTF-8.
        std::vector<QByteArray> args;
        A action;
        // Filled only for Run: "a.jpg" before "-h" is dropped. An empty argument is skipped, a
        // lone "-" counts as a path, and a second "--" is a path too.
        std::vector<QByteArray> paths;
        // Empty unless the action is BadOption; then it holds the option as it was typed.
        QByteArray bad;
    };
    const Case cases[] = {
        {{}, A::Run, {}, {}},
        {{"a.jpg", "", "dir"}, A::Run, {"a.jpg", "dir"}, {}},
        {{"--help"}, A::Help, {}, {}},
        {{"a.jpg", "-h", "--bogus"}, A::Help, {}, {}},  // the first option decides
        {{"--version"}, A::Version, {}, {}},
        {{"-v", "--help"}, A::Version, {}, {}},
        {{"a.jpg", "-x"}, A::BadOption, {}, "-x"},
        {{"-platform", "xcb"}, A::BadOption, {}, "-platform"},  // Qt is given none of it
        {{"-", "a.jpg"}, A::Run, {"-", "a.jpg"}, {}},
        {{"--", "--help", "-v", "--"}, A::Run, {"--help", "-v", "--"}, {}},
        {{"a.jpg", "--", "-b.png"}, A::Run, {"a.jpg", "-b.png"}, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        const QByteArray shown = c.args.empty() ? QByteArray("(none)") : QByteArrayList(c.args.begin(), c.args.end()).join(' ');
        EXPECT_EQ(line.action, c.action) << shown.constData();
        EXPECT_EQ(line.paths, c.paths) << shown.constData();
        EXPECT_EQ(line.badOption, c.bad) << shown.constData();
    }
}

// The arguments are taken in order of precedence, and null and empty both count as unset. The
// first one set decides alone, so "C" in front of two Czech values gives English. The language
// code has to match as a whole, with or without a territory: "cs" and "cs_CZ" do, "csb_PL"
// doesn't.
TEST(CommandLine, CzechWhenTheFirstSetLocaleVariableIsCzech) {
    EXPECT_TRUE(CzechMessages(nullptr, nullptr, "cs_CZ.UTF-8"));
    EXPECT_TRUE(CzechMessages("", "cs", "en_GB.UTF-8"));
    EXPECT_TRUE(CzechMessages("cs_CZ@euro", "en_US", nullptr));
    EXPECT_FALSE(CzechMessages("C", "cs_CZ.UTF-8", "cs_CZ.UTF-8"));  // LC_ALL rules
    EXPECT_FALSE(CzechMessages(nullptr, nullptr, "csb_PL.UTF-8"));   // Kashubian, not Czech
    EXPECT_FALSE(CzechMessages(nullptr, nullptr, nullptr));
    EXPECT_NE(UsageText(true), UsageText(false));
    EXPECT_TRUE(BadOptionText("--x", false).endsWith(QLatin1Char('\n')));
    // The message is a single line in either language, ended by its one newline.
    EXPECT_EQ(BadOptionText("--x", true).count(QLatin1Char('\n')), 1);
}

// In order: the Qt platform, the Wayland display and the X display. Any one that is not empty is
// enough for the answer to be false; whether that display can be reached is not asked.
TEST(CommandLine, NoDisplayOnlyWhenNoneOfTheThreeIsSet) {
    EXPECT_TRUE(NoDisplayNamed(nullptr, nullptr, nullptr));
    EXPECT_TRUE(NoDisplayNamed("", "", ""));  // given empty is not given
    EXPECT_FALSE(NoDisplayNamed(nullptr, nullptr, ":0"));
    EXPECT_FALSE(NoDisplayNamed(nullptr, "wayland-1", nullptr));
    EXPECT_FALSE(NoDisplayNamed("offscreen", nullptr, nullptr));  // a platform that needs none
    EXPECT_EQ(NoDisplayText(true).count(QLatin1Char('\n')), 1);
    EXPECT_EQ(NoDisplayText(false).count(QLatin1Char('\n')), 1);
}
