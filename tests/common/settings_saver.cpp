// Saves the connection dialog over and over, alternating two complete sets of values, until
// it is killed. tst_pubdm kills it at random moments and checks what the file holds. The
// first argument is the application name whose key protects the password.
#include "common/UntDBconfig.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1)
        QApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    common::TFrmPub_UntDBconfig dialog;
    for (long i = 0;; ++i) {
        const QString set = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
        dialog.EdtSvrName->setText(u"server-" + set);
        dialog.EdtDBName->setText(u"database-" + set);
        dialog.EdtUserName->setText(u"user-" + set);
        dialog.EdtPassWord->setText(u"password-" + set);
        dialog.btnapply->click();
        if (i == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
