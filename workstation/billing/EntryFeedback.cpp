/*
 * Gives the front desk its feedback on a card: a success or failure sound and the member's photo.
 * PlayEntrySound checks the workstation's setting, gets the path from soundFile and hands it to
 * the installed player, or to the audio device when none is installed. The player and the voice
 * folder are function-local statics shared by the whole program, changed only through their
 * setters.
 */
#include "EntryFeedback.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "workstation/shell/PictureSlot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

Q_LOGGING_CATEGORY(lcEntry, "zur.billing.entry")

namespace workstation::entry {

namespace {

void playOnDevice(const QString &file)
{
    // One effect per file, kept for the program's life: playing returns at once.
    static QHash<QString, QSoundEffect *> effects;
    // A new key starts as a null pointer, and the reference lets the assignment below fill the
    // slot in the map directly.
    QSoundEffect *&effect = effects[file];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}

SoundPlayer &player()
{
    static SoundPlayer current;
    return current;
}

QString &voiceFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setVoiceFolder(const QString &folder)
{
    voiceFolder() = folder;
}

SoundPlayer setSoundPlayer(SoundPlayer p)
{
    // The old handler is moved out before the new one goes in, so a caller can put it back later
    // by passing the returned value.
    SoundPlayer previous = std::move(player());
    player() = std::move(p);
    return previous;
}

// Builds the path only and does not look whether the file exists; PlayEntrySound does that.
QString soundFile(const QString &kind)
{
    const QString name = kind == u"Success" ? QStringLiteral("SuccessVoice.wav")
                         : kind == u"Faile" ? QStringLiteral("FaileVoice.wav")
                                            : QString();
    if (name.isEmpty())
        return QString();
    const QString folder = voiceFolder().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Voice"))
                                                   : voiceFolder();
    return QDir(folder).filePath(name);
}

void PlayEntrySound(const QString &kind)
{
    const QString setting = kind == u"Success" ? QStringLiteral("isSuccessVoice")
                            : kind == u"Faile" ? QStringLiteral("isFaileVoice")
                                               : QString();
    // The order matters: the data module has to exist before its dataset is asked, and the dataset
    // has to be open before its current row is read.
    if (setting.isEmpty() || !common::PubDM || !common::PubDM->qrySys_LocalConfig->isActive())
        return;
    if (common::PubDM->qrySys_LocalConfig->current().text(setting).trimmed() != u"y")
        return;
    const QString file = soundFile(kind);
    // Checked before the player is chosen, so an installed handler is not called for a missing
    // file either.
    if (!QFileInfo(file).isFile())
        return;
    if (player())
        player()(file);
    else
        playOnDevice(file);
}

// Unlike PlayEntrySound, this needs common::PubDM to be set already. No row and a database failure
// both leave photo empty, and showing that empties the box.
bool ShowMemberPhoto(QLabel *box, const QString &cardCode)
{
    QByteArray photo;
    try {
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT Photo1 FROM HY_Photo WHERE CardCode = ?"), {cardCode.trimmed()});
        if (q.next())
            photo = q.value(0).toByteArray();
    } catch (const db::DbError &e) {
        qCWarning(lcEntry).noquote() << "member photo unreadable:" << e.technical();
    }
    PictureSlot slot(box);
    slot.showStored(photo);
    // The box itself is asked, so bytes that did not become a picture count as no photo.
    return box->pixmap().isNull() == false;
}

} // namespace workstation::entry
