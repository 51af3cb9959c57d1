/*
 * Resolves the engine's process-wide services from one lazily built EngineServices. Text metrics
 * and formats fall back to library defaults when none is installed. Messages without a handler go
 * to standard error, converted from Windows-1252, and progress windows default to none.
 */
#include "report/services.h"

#include <iostream>

#include "base/cp1252.h"
#include "report/text/text_metrics.h"

namespace tarvek::report {

TextMetrics& EngineServices::metrics() const {
    return text_metrics ? *text_metrics : TextMetrics::instance();
}

const FormatSettings& EngineServices::formats() const {
    return format_settings ? *format_settings : FormatSettings::current();
}

// A function-local static, built on the first call and shared by every caller after that.
EngineServices& engine_services() {
    static EngineServices services;
    return services;
}

void show_message(const std::string& text, MessageKind kind) {
    if (const MessageHandler& handler = engine_services().message_handler) {
        handler(text, kind);
    } else {
        std::cerr << cp1252_to_utf8(text) << std::endl;
    }
}

void show_error(const std::string& text) {
    show_message(text, MessageKind::Error);
}

std::unique_ptr<ProgressSink> make_progress() {
    const ProgressFactory& factory = engine_services().progress_factory;
    // Without an installed factory the result is a null pointer.
    return factory ? factory() : nullptr;
}

bool progress_windows_shown() {
    return static_cast<bool>(engine_services().progress_factory);
}

}  // namespace tarvek::report
