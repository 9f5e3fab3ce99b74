/*
 * Shows a caller's data set in a grid and lets the user pick one row, with the data set's own
 * current row serving as the answer. Enter in the search box narrows the rows by laying a search
 * filter over whatever filter the data set already had. Since that data set may outlive the
 * dialog, both closing and destruction put the first filter back. MainSource has to be set before
 * the form is shown, because the grid is bound at that point.
 */
#include "UntDoHelp.h"
#include "Placement.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "database/TextSearch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace workstation {

namespace {

// The program's main window, which the pick-list centres on; null before there is one.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

TDoHelp_frm::TDoHelp_frm(QWidget *owner) : TBase_frm(owner)
{
    setWindowTitle(QStringLiteral("选取"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(560, 420);

    cxgrdMain = new common::DataGrid(this);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    lblSearch = new QLabel(QStringLiteral("检索"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    lblSearch->setBuddy(edtSearch);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // With auto-default off, Enter presses neither button, which leaves the key free for the
    // search.
    for (QPushButton *b : {btnOK, btnCancel})
        b->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblSearch);
    bottom->addWidget(edtSearch, 1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgrdMain, 1);
    layout->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, &TDoHelp_frm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDoHelp_frm::btnCancelClick);
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &TDoHelp_frm::btnOKClick);
    edtSearch->installEventFilter(this);
}

TDoHelp_frm::~TDoHelp_frm()
{
    restoreFilter();
}

void TDoHelp_frm::FormShow()
{
    TBase_frm::FormShow();
    // Showing the form again must not bind the grid twice, so m_binder also marks that the binding
    // is done.
    if (MainSource && !m_binder) {
        m_binder = new common::FieldBinder(MainSource, this);
        m_binder->bind(cxgrdMain);
        cxgrdMain->sizeColumnsToContent();
    }
    if (QWidget *w = mainWindow())
        placeOnScreen(this, w->geometry().center());
    else if (const QScreen *screen = QApplication::primaryScreen())
        placeOnScreen(this, screen->availableGeometry().center());
    edtSearch->setFocus();
}

bool TDoHelp_frm::searchKeeps(const common::Record &row, int fieldCount, const QString &text)
{
    const QString first = row.text(0);
    if (text.isEmpty())
        return !first.isEmpty();
    using db::search::Match;
    return db::search::matches(first, text, Match::BeginsWith)
        || (fieldCount > 1 && db::search::matches(row.text(1), text, Match::BeginsWith));
}

// A search needs an open data set. The original filter is saved on the first search only; a later
// one would otherwise save the previous search as if it were the caller's filter, and the rows
// could not be widened again.
void TDoHelp_frm::edtSearchKeyDown(QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !MainSource || !MainSource->isActive())
        return;
    if (!m_filtered) {
        m_filtered = MainSource;
        m_ownFilter = MainSource->rowFilter();
    }
    const QString text = edtSearch->text();
    // The filter holds copies and calls a static method, so it does not depend on the dialog or on
    // later typing in the box.
    MainSource->setRowFilter([own = m_ownFilter, fields = MainSource->fieldCount(), text](const common::Record &row) {
        return (!own || own(row)) && searchKeeps(row, fields, text);
    });
}

bool TDoHelp_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        edtSearchKeyDown(key);
        // Enter is consumed even when no search could run, so it goes no further than the box.
        return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }
    return TBase_frm::eventFilter(watched, event);
}

void TDoHelp_frm::btnOKClick()
{
    // Without a current row, for instance after a search that kept nothing, OK ends as a cancel.
    if (MainSource && MainSource->currentRow() >= 0)
        accept();
    else
        reject();
}

void TDoHelp_frm::btnCancelClick()
{
    reject();
}

void TDoHelp_frm::done(int result)
{
    restoreFilter();
    TBase_frm::done(result);
}

void TDoHelp_frm::restoreFilter()
{
    // The data set may belong to the caller (SelectFromQuery): it gets its own rows back,
    // and its current row stays the chosen one.
    if (m_filtered)
        m_filtered->setRowFilter(std::move(m_ownFilter));
    // Clearing the pointer makes a second call harmless: done() restores first and the destructor
    // calls again. A moved-from std::function has no specified content, hence the explicit reset.
    m_filtered = nullptr;
    m_ownFilter = {};
}

} // namespace workstation
