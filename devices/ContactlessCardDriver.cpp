/*
 * Opens a contactless reader through the bound library, reads one card's serial and closes the
 * reader again. The device handle lives in the shared reader state, where a value above 0 means
 * open, and MwrfInit has to store one before a read can work. A read finds the card, loads the key
 * and authenticates in that order, and the first step that fails decides the status returned.
 */
#include "ContactlessCardDriver.h"

#include "common/Pub_MsgBox.h"

#include "CardReaderState.h"

namespace devices {

namespace {

ContactlessReaderLibrary &library()
{
    return cardreader::boundLibrary(&CardReaderLibraries::contactless);
}

int &handle()
{
    return cardreader::contactlessState().handle;
}

// One library call; an error it raises counts as a failed call.
template <typename Call>
bool succeeds(Call call)
{
    try {
        return call(library()) == 0;
    } catch (...) {
        return false;
    }
}

} // namespace

bool MwrfInit()
{
    // A library may refuse a second opening: the PC/SC one returns -1 while it still holds a
    // session.
    MwrfExit();
    try {
        handle() = library().rf_init(0, 115200);
    } catch (...) {
        handle() = 0;
        ShowHintBox(QStringLiteral("IC卡读写器初始化失败!"));
        return false;
    }
    // A negative result stays stored; MwrfExit treats it as closed because it tests for a handle
    // above 0.
    return handle() > 0;
}

MwrfSerial MwrfReadSerial()
{
    const int icdev = handle();
    quint32 serial = 0;
    if (!succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_card(icdev, 1, serial); }))
        return {MwrfReadStatus::NoCard, 0};
    const QString key = cardreader::boundSetting(&CardReaderSettings::contactlessSectorKey);
    if (!succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_load_key_hex(icdev, 0, 0, key); }))
        return {MwrfReadStatus::KeyNotLoaded, 0};
    if (!succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_authentication(icdev, 0, 0); }))
        return {MwrfReadStatus::AuthenticationFailed, 0};
    // The result is dropped, so a reader that cannot beep still delivers the serial.
    succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_beep(icdev, 10); });
    // The cast keeps the 32 bits but reads them as signed: serial 0xFFFFFFFE becomes card number
    // -2.
    return {MwrfReadStatus::Ok, static_cast<qint32>(serial)};
}

QString MwrfReadErrorText(MwrfReadStatus status)
{
    switch (status) {
    case MwrfReadStatus::Ok:
        return {};
    case MwrfReadStatus::NoCard:
        return QStringLiteral("请把M1感应IC卡放在感应机上!");
    case MwrfReadStatus::KeyNotLoaded:
        return QStringLiteral("装载M1感应IC卡密码出错!");
    case MwrfReadStatus::AuthenticationFailed:
        return QStringLiteral("效验M1感应IC卡出错!");
    }
    return {};
}

void MwrfExit()
{
    const int icdev = handle();
    if (icdev > 0) {
        // Each call is guarded on its own, so a failed halt or reset does not keep rf_exit from
        // running.
        succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_halt(icdev); });
        succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_reset(icdev, 10); });
        succeeds([&](ContactlessReaderLibrary &lib) { return lib.rf_exit(icdev); });
    }
    handle() = 0;
}

} // namespace devices
