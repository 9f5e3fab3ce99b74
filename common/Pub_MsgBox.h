#pragma once

#include "Seams.h"

#include <QString>

// The message boxes through which the programs report to the user. The workstation uses the
// four fixed boxes; the login, the lock screen, the business-day check, the card readers and
// the entry dialogs, the terminal and the maintenance tool use plain boxes titled "提示"
// (or "警告"). All go through the box seam (Seams.h).

// "操作提示", warning, OK.
void ShowWarningBox(const QString &text);
// "提示信息", information, OK.
void ShowInfoBox(const QString &text);
// "操作错误", error, OK.
void ShowErrorBox(const QString &text);
// "操作确认", question, Yes and No: true exactly when Yes is pressed.
bool AskConfirm(const QString &question);
inline bool AskConfirm2(const QString &question) { return AskConfirm(question); }

// A plain box titled "提示" with OK (the information icon unless another is asked for).
void ShowHintBox(const QString &text, common::BoxIcon icon = common::BoxIcon::Information);
// A plain box titled "警告" with OK.
void ShowAlertBox(const QString &text);
// A yes/no question titled "提示": true on Yes.
bool AskHint(const QString &question);
// An OK/Cancel question titled "提示": true on OK.
bool AskHintOkCancel(const QString &question);
