/*
 * Each recorder installs a handler that captures this in its constructor and puts back the one it
 * replaced in its destructor, so nested recorders must end in reverse order of creation.
 */
#include "Recorders.h"

#include <QDialog>

namespace testsupport {

BoxRecorder::BoxRecorder()
{
    m_previous = common::setBoxHandler([this](const common::BoxRequest &r) {
        m_boxes << r;
        // An Ok box asks nothing, so it uses up no queued answer.
        if (r.buttons == common::BoxButtons::Ok)
            return true;
        return m_answers.isEmpty() ? false : m_answers.dequeue();
    });
}

BoxRecorder::~BoxRecorder()
{
    common::setBoxHandler(std::move(m_previous));
}

ModalScript::ModalScript()
{
    m_previous = common::setModalHandler([this](QDialog &d) {
        ++m_shown;
        if (m_steps.isEmpty()) {
            ++m_unscripted;
            return int(QDialog::Rejected);
        }
        return m_steps.dequeue()(d);
    });
}

ModalScript::~ModalScript()
{
    common::setModalHandler(std::move(m_previous));
}

} // namespace testsupport
