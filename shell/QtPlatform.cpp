/*
 * Carries the core's platform requests to Qt and converts text between the core's UTF-8 and
 * QString. Pointer changes use Qt's stack of override cursors, so each one set here is paired with
 * one restore, and nested uses unwind in order.
 */
#include "shell/QtPlatform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTime>

namespace tollmarch {

std::filesystem::path toFsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

BusyPointer::BusyPointer() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer() {
    QGuiApplication::restoreOverrideCursor();
}

void QtEventPump::pumpEvents() {
    QCoreApplication::processEvents(flags_);
}

// Starts again from 0 at midnight, so a difference taken across midnight is negative. A quarter of
// a second past six in the morning gives 21600.25.
double QtClock::secondsSinceMidnight() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

std::string QtClock::shortDate() const {
    return toCore(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::setText(std::string_view text) {
    QGuiApplication::clipboard()->setText(fromCore(text));
}

std::string QtClipboard::text() const {
    return toCore(QGuiApplication::clipboard()->text());
}

void MessageBoxErrorSink::showErrorMessage(std::string_view title, std::string_view message,
                                           ErrorKind) {
    // The arrow goes on top of any hourglass already set; restoring it after the box closes brings
    // the hourglass back.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    // The core separates lines with CR LF; the box wants bare line feeds.
    QString text = fromCore(message);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::Critical, fromCore(title), text, QMessageBox::Ok, parent_);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
}

QString fromCore(std::string_view text) {
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toCore(const QString& text) {
    return text.toStdString();
}

} // namespace tollmarch
