// What the report engine takes from the program around it, in one place:
// the message box, the progress windows, the preview windows, the text
// service and the formats. The engine's core has no screen; the
// user-interface layer installs the windows, and a test may install its own
// text service or formats. Every room of the engine reads them here.
//
// Process-wide: set them before reports run, not while one does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/format.h"

namespace tarvek::report {

class GraphicStorage;
class TextMetrics;

// What the engine asks of a progress window while it works.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void Start(const std::string& caption, int maximum) = 0;
    virtual void Step(const std::string& text) = 0;
    virtual bool Canceled() = 0;
    virtual void Finish() = 0;
};

// What a message tells: how things stand, or that something failed (a box
// with an error's icon where there is a screen).
enum class MessageKind { Information, Error };
// Shows a message to the user (a modal box where there is a screen). Texts
// are Windows-1252.
using MessageHandler = std::function<void(const std::string& text, MessageKind kind)>;
// Creates a progress window.
using ProgressFactory = std::function<std::unique_ptr<ProgressSink>()>;
// Opens a preview window on a page collection and returns at once; the
// window shares ownership of the pages until it closes.
using PreviewOpener = std::function<void(std::shared_ptr<GraphicStorage> pages)>;

struct EngineServices {
    // None: messages go to standard error.
    MessageHandler message_handler;
    // None: the engine works without progress windows.
    ProgressFactory progress_factory;
    // None: a preview fails with a message saying it needs a screen.
    PreviewOpener preview_opener;
    // Borrowed. None: the system's fonts (TextMetrics::instance()).
    TextMetrics* text_metrics = nullptr;
    // Borrowed. None: the program's (FormatSettings::current()).
    const FormatSettings* format_settings = nullptr;

    TextMetrics& metrics() const;
    const FormatSettings& formats() const;
};

// The engine's services, one set for the process.
EngineServices& engine_services();

// Shows `text` through the message handler.
void show_message(const std::string& text, MessageKind kind = MessageKind::Information);
// Shows `text`, the words of a failure, as an error.
void show_error(const std::string& text);
// A new progress window, or none.
std::unique_ptr<ProgressSink> make_progress();
// Whether make_progress() gives windows.
bool progress_windows_shown();

}  // namespace tarvek::report
