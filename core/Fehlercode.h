#pragma once

#include <QString>

#include <exception>
#include <functional>

// "Fehlercode <n>: text": the one place that formats the coded messages of
// the error handlers and sends them where each handler says.

// Codes below 100 are written with three digits ("<010>").
QString FehlercodeText(int code, const QString& text);

enum class Report {
    Log,        // the log only
    Box,        // a plain error box only
    LogAndBox,  // both (ProtokollMessageDlg)
};

// Sends a coded message to the log, a box or both.
void ReportFehlercode(int code, const QString& text, Report how);

// Runs a handler body; any exception is reported under the handler's code
// instead of leaving the event handler. Returns false when one was caught.
bool guarded(int code, const QString& text, Report how, const std::function<void()>& body);

// Called inside a catch block: the caught exception as a German reason.
// Memory that ran out (std::bad_alloc) is told like a damaged file, for
// that is what most often asks for it: a file far larger than it should be.
QString AusnahmeGrund();

// Called inside a catch block: why a table could not be opened, for the
// user. A table another program holds exclusively and a damaged table file
// say so; anything else gives the caller's general text.
QString TabellenFehlerText(const QString& allgemein);

// Thrown where a check refuses an action that the caller already reported
// (silent abort): guarded() drops it without a message, and so it does the
// engine's db::SilentAbort of a refused post.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
