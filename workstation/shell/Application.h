#pragma once

#include <QApplication>
#include <exception>

namespace workstation {

// What no handler caught: the technical text goes to the log, the desk gets a plain error
// box, and the program goes on. A lost connection is only logged here: the desk was told
// of it when it was found (installConnectionLossNotice).
void ReportUnexpectedError(const std::exception &error);
// Runs a step that reads or writes the database and reports its failure as above instead of
// letting it end the caller; true when the step ran through.
template <typename Step>
bool RunReported(Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        ReportUnexpectedError(e);
        return false;
    }
}

// Tells the desk once, after the handler that found it has finished, that the connection
// to the database server was lost and what that means for the work in flight.
void installConnectionLossNotice();

// The picture behind the login, the lock screen and the approval dialog: the club's own
// "TooL/登录底图.jpg" beside the program when there is one, else a plain blue shade; stretched
// over the whole window and opaque, so nothing behind it shows through.
void SetBackgroundPicture(QWidget &window);

// The workstation's application object: every event handler, slot and timer runs under
// one net, so that an error no handler caught never ends the program.
class TZurApplication : public QApplication {
    Q_OBJECT
public:
    TZurApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace workstation
