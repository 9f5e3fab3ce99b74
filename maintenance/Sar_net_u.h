#pragma once

#include "database/Database.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace maintenance {

// "数据库维护工具": the tool's one window. It holds the connection values in its boxes and,
// for each action, connects anew with them and closes the connection at the action's end.
class TSar_net : public QWidget {
    Q_OBJECT
public:
    // programDir: the folder the tool lies in (DataBase/ beside it, relative SQLite names).
    explicit TSar_net(const QString &programDir, QWidget *owner = nullptr);

    QGroupBox *grpDataBase;
    QLineEdit *Edit1; // server
    QLineEdit *Edit2; // database
    QLineEdit *Edit3; // login
    QLineEdit *Edit4; // password
    QPlainTextEdit *mmInfo;
    QTabWidget *RzPageControl1;
    QPushButton *btnAZ;
    QPushButton *btnBF;
    QPushButton *btnRptUpdate;

    // Set when the window shows.
    QString BackPath;
    QString mdfFile;
    QString ldfFile;

    // The connection of the action running; closed between actions.
    db::Database ADOConn;

public Q_SLOTS:
    void FormShow();
    void btnAZClick();
    void btnBFClick();
    void btnRptUpdateClick();
    void RzPageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    db::ConnectionSettings boxSettings() const;
    // The name check every action starts with.
    bool checkName();
    // Opens ADOConn on the database box's database; "连接失败" when it does not open.
    bool connectToDatabase();
    void closeConnection();
    QString askBackupFile(const QString &proposed);
    void memo(const QString &line);

    QString m_programDir;
    bool m_shown = false;
};

} // namespace maintenance
