/*
 * Checks where new editors are placed, how table entries are taken, refused and reused, which
 * sample a new editor starts with, and that a redraw reaches more than one editor. The tests look
 * at window bounds, the shared table and the text on the headless screen.
 */
#include "editor/open_pattern_editor.h"

#include <gtest/gtest.h>

#include "editor/pattern_editor_table.h"
#include "editor/pattern_editor_testing.h"
#include "platform/tv/desktop.h"

namespace {

class OpenPatternEditorTest : public PatternEditorTest {
  protected:
    // The installed pointer outlives a test while the source is a local of that test, so it is
    // removed here, even after a failed assertion.
    ~OpenPatternEditorTest() override { InstallSelectedSampleSource(nullptr); }
};

class FixedSample final : public SelectedSampleSource {
  public:
    uint8_t SelectedSample() const override { return 17; }
};

TEST_F(OpenPatternEditorTest, OrdinaryEditorsStepDownAndASeventhIsRefused) {
    ASSERT_EQ(app.GetDesktop()->Size().y, 23);
    for (uint8_t i = 0; i < 6; ++i) {
        EXPECT_EQ(OpenPatternEditor(i, false), i);
        ASSERT_NE(PatternEditorTable()[i], nullptr);
        EXPECT_EQ(PatternEditorTable()[i]->GetBounds(), tv::Rect(0, 11 + i, 80, 23)) << int(i);
        app.UpdateScreen();
        EXPECT_EQ(PatternShown(*PatternEditorTable()[i]), i);
    }
    size_t windows = app.GetDesktop()->Children().size();
    EXPECT_TRUE(notices.Boxes().empty());

    EXPECT_EQ(OpenPatternEditor(9, false), kNoPatternEditor);
    EXPECT_EQ(notices.Boxes(), (std::vector<Notice>{{NoticeKind::kWarning,
                                                     "Sorry, You can`t open up more pattern "
                                                     "editors."}}));
    // The count taken before the refused call shows that it added no window to the desktop.
    EXPECT_EQ(app.GetDesktop()->Children().size(), windows);

    PatternEditorTable()[2]->Close();
    tv::FlushDestroyed();
    EXPECT_EQ(PatternEditorTable()[2], nullptr);
    EXPECT_EQ(OpenPatternEditor(9, false), 2) << "the freed entry is taken again";
    EXPECT_EQ(PatternEditorTable()[2]->GetBounds(), tv::Rect(0, 13, 80, 23));
    app.UpdateScreen();
    EXPECT_EQ(PatternShown(*PatternEditorTable()[2]), 9);
}

TEST_F(OpenPatternEditorTest, TrackingEditorsStartAtLine13Or14) {
    uint8_t index = OpenPatternEditor(4, true);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(PatternEditorTable()[0]->GetBounds(), tv::Rect(0, 13, 80, 23));

    Settings().screen_mode |= kFont8x8Flag;
    index = OpenPatternEditor(4, true);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(PatternEditorTable()[1]->GetBounds(), tv::Rect(0, 14, 80, 23));
}

TEST_F(OpenPatternEditorTest, NewEditorsTakeTheSelectedSample) {
    const FixedSample source;
    InstallSelectedSampleSource(&source);
    PatternEditorWindow& window = Open();
    EXPECT_EQ(StatusLine(window).substr(12, 7), "Sam: 17");
    Type("z");
    EXPECT_EQ(SlotSample(At(0, 0, 0)), 17);
}

TEST_F(OpenPatternEditorTest, RedrawPatternEditorsShowsChangesInEveryEditor) {
    PatternEditorWindow& first = Open(3);
    PatternEditorWindow& second = Open(3);
    second.Locate({0, 0, 80, 11});  // clear of the first
    At(3, 4, 2) = {0x31, 0x4F, 0x11};
    RedrawPatternEditors();
    app.UpdateScreen();
    EXPECT_EQ(SlotText(first, 4, 2), "20C-2Fb1");
    EXPECT_EQ(SlotText(second, 4, 2), "20C-2Fb1");
}

}  // namespace
