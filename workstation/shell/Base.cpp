#include "Base.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace workstation {

namespace {

// The nearest form that encloses a widget (a page inside a hub's tab included).
TBase_frm *formOf(QObject *o)
{
    for (; o; o = o->parent()) {
        if (auto *form = qobject_cast<TBase_frm *>(o))
            return form;
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow() && !qobject_cast<TBase_frm *>(w))
            return nullptr;
    }
    return nullptr;
}

// One application-wide filter gives each form its key preview.
class KeyPreview : public QObject {
public:
    static void install()
    {
        static KeyPreview *instance = [] {
            auto *p = new KeyPreview;
            qApp->installEventFilter(p);
            return p;
        }();
        Q_UNUSED(instance);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        TBase_frm *form = formOf(watched);
        return form && form->previewKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    }
};

} // namespace

TBase_frm::TBase_frm(QWidget *owner) : QDialog(owner)
{
    KeyPreview::install();
}

void TBase_frm::ensureCreated()
{
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

void TBase_frm::FormCreate()
{
    // The user's preferred input method (SU_IME) names a Windows input method; Linux input
    // methods are chosen per desktop session, so there is nothing to switch per control.
}

void TBase_frm::FormShow() {}

void TBase_frm::showEvent(QShowEvent *event)
{
    ensureCreated();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TBase_frm::previewKey(QWidget *target, QKeyEvent *event)
{
    // Only once per key: the application's filter sees a key again each time it propagates
    // from the focused widget to its parents.
    if (target == QApplication::focusWidget() || (!QApplication::focusWidget() && target == this))
        return FormKeyPress(event);
    return false;
}

void TBase_frm::keyPressEvent(QKeyEvent *event)
{
    // Esc and Enter are the form's own (FormKeyPress); QDialog's default handling of them
    // (reject, default button) would bypass it.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBase_frm::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool TBase_frm::moveFocusOnEnter(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
        return false;
    focusNextChild();
    return true;
}

} // namespace workstation
