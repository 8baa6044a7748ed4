// The CLAP window's sizes, in process: a size the user picks from the Editor's menu goes to the
// host as a resize request, a size the host sets does not come back to it.
#include "clap/ClapWindow.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST (ClapWindowSize, TheUsersChoiceGoesToTheHostAndTheHostsStaysThere)
{
    const TempHome home;
    Processor processor;
    std::vector<std::pair<uint32_t, uint32_t>> requests;
    ClapWindow window (processor, [&requests] (uint32_t width, uint32_t height) { requests.emplace_back (width, height); });

    window.getEditor().chooseWindowSize (150);
    const auto chosen = Editor::sizeAt (150);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0], std::make_pair ((uint32_t) chosen.x, (uint32_t) chosen.y));
    uint32_t width = 0, height = 0;
    window.getSize (width, height);
    EXPECT_EQ (width, (uint32_t) chosen.x);
    EXPECT_EQ (height, (uint32_t) chosen.y);

    window.setSize (700, 300);
    window.getSize (width, height);
    EXPECT_EQ (width, (uint32_t) Editor::sizeAt (100).x);
    EXPECT_EQ (height, (uint32_t) Editor::sizeAt (100).y);
    EXPECT_EQ (requests.size(), 1u) << "the host's own size was sent back";
}
