/*
 * Checks that ShowMessageBox always writes "caption: message" to stderr. A note about the missing
 * box is added only when DISPLAY names a server where no box can appear. The fixture saves DISPLAY
 * before each test and restores it afterwards, and it selects the Gl video backend.
 */
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/Backends.h"
#include "support/TestSupport.h"

namespace {

// A display that names no X server: the system's message box cannot be shown there (a plain X
// server without the box's helper program fails the same way).
constexpr const char* kNoSuchDisplay = ":1999";

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetPlatform();
        const char* display = std::getenv("DISPLAY");
        m_savedDisplay = display ? std::optional<std::string>(display) : std::nullopt;
        // Only the video backend is changed, and the other backend choices are kept as they were.
        plat::BackendChoice choice = plat::Backends();
        choice.video = plat::VideoBackend::Gl;
        plat::SetBackends(choice);
    }
    void TearDown() override {
        // The saved DISPLAY is put back, or removed if it was not set, so later tests see the
        // environment unchanged.
        if (m_savedDisplay) ::setenv("DISPLAY", m_savedDisplay->c_str(), 1);
        else ::unsetenv("DISPLAY");
        test::ResetPlatform();
    }
    std::optional<std::string> m_savedDisplay;
};

TEST_F(MessageBoxTest, AMessageIsOnStderrAndSoIsWhyNoBoxShowedIt) {
    const struct {
        const char* what;
        const char* display;  // null: none
        bool boxMissing;
    } cases[] = {
        {"no display: stderr only, as intended", nullptr, false},
        {"a display where no box can be shown", kNoSuchDisplay, true},
    };
    for (const auto& c : cases) {
        if (c.display) ::setenv("DISPLAY", c.display, 1);
        else ::unsetenv("DISPLAY");
        ::testing::internal::CaptureStderr();
        plat::ShowMessageBox("The texture grass.tga cannot be loaded.", "Caption");
        const std::string said = ::testing::internal::GetCapturedStderr();
        // A result of 0 means the message opens the output, before any note.
        EXPECT_EQ(said.find("Caption: The texture grass.tga cannot be loaded.\n"), 0u) << c.what << ": " << said;
        // The note is expected only in the case with a display.
        EXPECT_EQ(said.find("the message box could not be shown") != std::string::npos, c.boxMissing)
            << c.what << ": " << said;
    }
}

}  // namespace
