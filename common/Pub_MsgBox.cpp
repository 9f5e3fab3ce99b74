/*
 * Each function fills one BoxRequest with its own title and buttons and hands it to
 * common::showBox, so an installed box handler receives all these messages in place of a window.
 * The OK-only functions drop the result; the questions return it as the answer.
 */
#include "Pub_MsgBox.h"


using common::BoxButtons;
using common::BoxIcon;

void ShowWarningBox(const QString &text)
{
    common::showBox({BoxIcon::Warning, BoxButtons::Ok, QStringLiteral("操作提示"), text});
}

void ShowInfoBox(const QString &text)
{
    common::showBox({BoxIcon::Information, BoxButtons::Ok, QStringLiteral("提示信息"), text});
}

void ShowErrorBox(const QString &text)
{
    common::showBox({BoxIcon::Error, BoxButtons::Ok, QStringLiteral("操作错误"), text});
}

bool AskConfirm(const QString &question)
{
    return common::showBox({BoxIcon::Question, BoxButtons::YesNo, QStringLiteral("操作确认"), question});
}

void ShowHintBox(const QString &text, BoxIcon icon)
{
    common::showBox({icon, BoxButtons::Ok, QStringLiteral("提示"), text});
}

void ShowAlertBox(const QString &text)
{
    common::showBox({BoxIcon::Warning, BoxButtons::Ok, QStringLiteral("警告"), text});
}

bool AskHint(const QString &question)
{
    return common::showBox({BoxIcon::Question, BoxButtons::YesNo, QStringLiteral("提示"), question});
}

// Cancel and the close box both give false, since showRealBox makes the second button the escape
// button.
bool AskHintOkCancel(const QString &question)
{
    return common::showBox({BoxIcon::Question, BoxButtons::OkCancel, QStringLiteral("提示"), question});
}
