#pragma once

#include "common/Seams.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace testsupport {

// Replaces every message box while it lives: records each box and answers questions from
// a queue (No when the queue is empty).
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    // The answer to the next question.
    void answer(bool yes) { m_answers.enqueue(yes); }
    const QList<common::BoxRequest> &boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    // The last box's title and text, "" when none was shown.
    QString lastTitle() const { return m_boxes.isEmpty() ? QString() : m_boxes.constLast().title; }
    QString lastText() const { return m_boxes.isEmpty() ? QString() : m_boxes.constLast().text; }
    void clear() { m_boxes.clear(); }

private:
    QList<common::BoxRequest> m_boxes;
    QQueue<bool> m_answers;
    common::BoxHandler m_previous;
};

// Replaces modal dialogs while it lives: each dialog shown is handed to the next scripted
// step, which may fill it in and returns the dialog's result. A dialog with no step left is
// rejected and counted.
class ModalScript {
public:
    using Step = std::function<int(QDialog &)>;
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    void then(Step step) { m_steps.enqueue(std::move(step)); }
    int shown() const { return m_shown; }
    int unscripted() const { return m_unscripted; }

private:
    QQueue<Step> m_steps;
    int m_shown = 0;
    int m_unscripted = 0;
    common::ModalHandler m_previous;
};

} // namespace testsupport
