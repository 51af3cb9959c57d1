/*
 * Provides the Qt side of the engine's services: a progress sink built on QProgressDialog, message
 * boxes, and a preview opener. install_qt_engine_services stores three callables in
 * engine_services(), and the engine calls them without knowing Qt. Each DialogProgress creates its
 * dialog in Start, updates it in Step, polls it in Canceled and destroys it in Finish. Before
 * Start, Step and Canceled do nothing.
 */
#include "report/qt/qt_services.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QString>
#include <clocale>
#include <memory>

#include "base/cp1252.h"
#include "report/qt/preview_window.h"
#include "report/report.h"
#include "report/text/engine_texts.h"

namespace tarvek::report {

namespace {

QString from_cp1252(const std::string& text) {
    return QString::fromStdString(cp1252_to_utf8(text));
}

class DialogProgress : public ProgressSink {
  public:
    // Each Start replaces any earlier dialog, so one sink can run several phases in turn.
    void Start(const std::string& caption, int maximum) override {
        const EngineTexts& texts = EngineTexts::current();
        dialog_ = std::make_unique<QProgressDialog>();
        dialog_->setCancelButtonText(from_cp1252(texts.cancel));
        // With auto close and auto reset off, reaching the maximum neither hides the dialog nor
        // clears its cancel flag. A cancel click on the last step is therefore still seen by
        // Canceled.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        // A zero minimum duration shows the dialog at once instead of after Qt's default delay.
        dialog_->setMinimumDuration(0);
        // The user may cancel, but not start something else meanwhile.
        dialog_->setWindowModality(Qt::ApplicationModal);
        // Saving is announced in the title; any other step (preparing) runs
        // under the printing title with the step as its label.
        if (caption == texts.saving) {
            dialog_->setWindowTitle(from_cp1252(texts.saving));
        } else {
            dialog_->setWindowTitle(from_cp1252(texts.printing));
            dialog_->setLabelText(from_cp1252(caption));
        }
        dialog_->setRange(0, std::max(maximum, 0));  // 0..0: busy indicator
        dialog_->setValue(0);
        dialog_->show();
        // Processing events here paints the dialog before the caller's long work begins.
        QCoreApplication::processEvents();
    }

    void Step(const std::string& text) override {
        if (!dialog_) return;
        if (!text.empty()) dialog_->setLabelText(from_cp1252(text));
        if (dialog_->maximum() > 0)
            dialog_->setValue(std::min(dialog_->value() + 1, dialog_->maximum()));
        QCoreApplication::processEvents();
    }

    bool Canceled() override {
        if (!dialog_) return false;
        // A click waiting in the event queue is delivered first; without this, a cancel click
        // would never register during a busy loop.
        QCoreApplication::processEvents();
        return dialog_->wasCanceled();
    }

    void Finish() override { dialog_.reset(); }

  private:
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

void install_qt_engine_services() {
    // The engine writes macro numbers with a '.' decimal point, which a user locale could change.
    std::setlocale(LC_NUMERIC, "C");
    engine_services().progress_factory = [] { return std::make_unique<DialogProgress>(); };
    engine_services().message_handler = [](const std::string& text, MessageKind kind) {
        if (kind == MessageKind::Error) {
            QMessageBox::critical(nullptr, QCoreApplication::applicationName(), from_cp1252(text));
        } else {
            QMessageBox::information(nullptr, QCoreApplication::applicationName(),
                                     from_cp1252(text));
        }
    };
    engine_services().preview_opener = [](std::shared_ptr<GraphicStorage> pages) {
        // The returned pointer is dropped because the window deletes itself when closed.
        PreviewWindow::open(std::move(pages));
    };
}

}  // namespace tarvek::report
