// The scanner dialog: a picture button (decoded at once), a text line, Scan and Cancel.
#include "services/qr_scanner_desktop.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/runtime.h"
#include "services/qr_picture.h"

namespace services {

// Shows one modal dialog per scan and turns what the user does with it into a single answer to the
// listener. scan() builds the window and wires its signals; a decoded picture or typed text goes
// to finish() as text, a cancel as nullopt. finish() takes dialog and listener out of the scanner
// at once but leaves deleting the one and calling the other to the runtime's deferred queue.
struct DesktopQrScanner::Dialog {
    QDialog window;
    QLineEdit* text = nullptr;
    QLabel* status = nullptr;
};

DesktopQrScanner::DesktopQrScanner(engine::Runtime& rt) : m_rt(rt) {}

DesktopQrScanner::~DesktopQrScanner() { m_dialog.reset(); }

bool DesktopQrScanner::isOpen() const { return m_dialog != nullptr; }

void DesktopQrScanner::scan(Listener listener) {
    // An earlier scan still open is answered with nullopt first. This must come before the next
    // line, because finish() hands out whatever m_listener holds.
    finish(std::nullopt);
    m_listener = std::move(listener);
    m_dialog = std::make_unique<Dialog>();
    auto& d = *m_dialog;
    d.window.setWindowTitle("Scan a QR code");
    auto* layout = new QVBoxLayout(&d.window);
    layout->addWidget(new QLabel("Pick a picture of the machine's QR code, or type the code's text."));
    auto* pick = new QPushButton("Picture...");
    layout->addWidget(pick);
    d.text = new QLineEdit;
    d.text->setPlaceholderText("QR code text");
    layout->addWidget(d.text);
    d.status = new QLabel;
    layout->addWidget(d.status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Scan");
    layout->addWidget(buttons);

    auto alive = std::weak_ptr<bool>(m_alive);
    QObject::connect(pick, &QPushButton::clicked, &d.window, [this, alive] {
        if (alive.expired() || !m_dialog) return;
        QString path = QFileDialog::getOpenFileName(&m_dialog->window, "QR code picture", {},
                                                    "Pictures (*.png *.jpg *.jpeg *.bmp *.gif)");
        // The file dialog runs its own event loop, so the scanner may be gone or the scan finished
        // by the time it returns. The alive check comes first because m_dialog is itself a member.
        if (alive.expired() || !m_dialog || path.isEmpty()) return;
        std::string error;
        if (auto text = decodeQrPicture(path.toStdString(), error)) return finish(*text);
        m_dialog->status->setText(QString::fromStdString("Not read: " + error + "."));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d.window, [this, alive] {
        if (alive.expired() || !m_dialog) return;
        std::string typed = m_dialog->text->text().trimmed().toStdString();
        if (typed.empty()) return m_dialog->status->setText("Type the code's text or pick a picture.");
        finish(typed);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d.window, [this, alive] {
        if (!alive.expired()) finish(std::nullopt);
    });
    // Closing the window by its frame is a cancel too.
    QObject::connect(&d.window, &QDialog::rejected, &d.window, [this, alive] {
        if (!alive.expired() && m_dialog) finish(std::nullopt);
    });
    d.window.setModal(true);
    d.window.show();
}

void DesktopQrScanner::finish(const std::optional<std::string>& text) {
    if (m_dialog) {
        // Deleted after Qt has finished the signal that got here.
        auto* closing = m_dialog.release();
        QObject::disconnect(&closing->window, nullptr, nullptr, nullptr);
        closing->window.hide();
        // The lambda holds only the dialog pointer, so the window is deleted even if the scanner
        // no longer exists by then.
        m_rt.defer([closing] { delete closing; });
    }
    if (!m_listener) return;
    // Emptying m_listener here means a second finish() for the same scan finds nothing to call. As
    // the call is deferred, the listener can start a new scan from inside it.
    m_rt.defer([alive = std::weak_ptr<bool>(m_alive), listener = std::exchange(m_listener, nullptr), text] {
        if (!alive.expired()) listener(text);
    });
}

}  // namespace services
