/*
 * Sends each error text down one reporting path. The guard functions run a handler through run,
 * which turns an exception that escapes it into text and passes it to report along with the kind
 * of caller. Unattended texts go only to standard error. Other texts are dropped while the same
 * text is still being shown, and repeating ones also for a minute after that text's box last
 * closed. A text goes to the installed sink if there is one, or else to a critical message box,
 * and all calls share one state.
 */
#include "ErrorReport.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <cstdio>
#include <exception>

namespace {

constexpr qint64 kQuietMs = 60 * 1000;

struct ReportState
{
    std::function<void(const QString &)> sink;
    QSet<QString> onScreen;
    QHash<QString, qint64> lastShown;
};

ReportState &state()
{
    // A function-local static made on first use, so every report shares one set of texts on screen
    // and one set of closing times.
    static ReportState s;
    return s;
}

void showBox(const QString &text)
{
    MessageBoxes::ask(nullptr, QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok);
}

enum class Source { Command, Repeating, Unattended };

void report(const QString &text, Source source)
{
    if (source == Source::Unattended) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QApplication::applicationName()), qPrintable(text));
        return;
    }
    ReportState &s = state();
    // A report of a text whose sink or box has not yet returned is dropped.
    if (s.onScreen.contains(text))
        return;
    if (source == Source::Repeating) {
        const auto last = s.lastShown.constFind(text);
        // Example: a text shown at t ms is dropped again at t+30000 and shown at t+60000 or later.
        if (last != s.lastShown.constEnd() && QDateTime::currentMSecsSinceEpoch() - *last < kQuietMs)
            return;
    }
    s.onScreen.insert(text);
    if (s.sink)
        s.sink(text);
    else
        showBox(text);
    s.onScreen.remove(text);
    // Counted from the box's closing: a failing tick stays quiet for a
    // minute after the user dismissed it, however long the box was open.
    s.lastShown[text] = QDateTime::currentMSecsSinceEpoch();
}

void run(const std::function<void()> &handler, Source source)
{
    try {
        handler();
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()), source);
    } catch (...) {
        // Every non-standard exception gets this one text, so its repeats share one quiet period.
        report(QObject::tr("An unexpected error occurred."), source);
    }
}

} // namespace

void ErrorReport::show(const QString &text) { report(text, Source::Command); }

void ErrorReport::guard(const std::function<void()> &handler) { run(handler, Source::Command); }

void ErrorReport::guardUnattended(const std::function<void()> &handler) { run(handler, Source::Unattended); }

void ErrorReport::showTick(const QString &text) { report(text, Source::Repeating); }

void ErrorReport::guardTick(const std::function<void()> &handler) { run(handler, Source::Repeating); }

bool ErrorReport::isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

void ErrorReport::setSink(std::function<void(const QString &)> sink) { state().sink = std::move(sink); }

// Clears only the closing times; a text still on screen stays guarded.
void ErrorReport::forgetShown() { state().lastShown.clear(); }
