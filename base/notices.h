#pragma once
// The notices port: message boxes and the one-line wait text, reached through free functions so
// that the model and the card code stay free of UI code. The application installs the
// framework's boxes, the renderer prints them to stderr and tests record them.
//
// A text of more than one line has its lines separated by '\n'. Notices are shown from the event
// loop only, never from the interrupt handler.
#include <cstdint>
#include <string>
#include <string_view>

// The answer to a confirmation: Esc and the box's close icon give kCancel.
enum class Answer : uint8_t { kYes, kNo, kCancel };

class Notices {
  public:
    virtual ~Notices() = default;
    virtual void ShowError(std::string_view text) = 0;
    virtual void ShowWarning(std::string_view text) = 0;
    // Yes, No or Cancel; with `default_no` Enter answers No.
    virtual Answer AskConfirm(std::string_view text, bool default_no) = 0;
    // Covers the status line with text until the next ShowWaitText or RemoveWaitText.
    virtual void ShowWaitText(std::string_view text) = 0;
    virtual void RemoveWaitText() = 0;
};

// Installs the notices every later call goes to; nullptr installs the stderr notices. The
// caller keeps the object alive while it is installed.
void InstallNotices(Notices* notices);

// An error box (error icon, OK) and a warning box (warning icon, OK).
void ErrorBox(std::string_view text);
void WarningBox(std::string_view text);
// A confirmation whose Yes destroys a file: No is the default button.
bool ReplaceBox(std::string_view text);
// A confirmation for a step that may be called off: Esc and the close icon cancel it.
Answer AskBox(std::string_view text);

// Shows a wait text for the lifetime of the object. Nested wait texts stack: when an inner one
// ends, the outer one is shown again.
class WaitText {
  public:
    explicit WaitText(std::string_view text);
    ~WaitText();
    WaitText(const WaitText&) = delete;
    WaitText& operator=(const WaitText&) = delete;

  private:
    std::string text_;
    WaitText* outer_;
};
