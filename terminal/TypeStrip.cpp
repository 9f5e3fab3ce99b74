/*
 * Pages a long list of types across twelve buttons and reports the code of the one pressed.
 * setTypes only stores the list, so drawPage has to follow before the buttons show it. A button's
 * state lives in its tool tip, which holds the type code, and in m_arrows; the click handlers read
 * both to choose between emitting typeChosen and turning the page.
 */
#include "TypeStrip.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace terminal {

namespace {

constexpr int buttonCount = 12;
constexpr int lastPage = 4;
// The number of the type before T1 on each strip page.
constexpr int firstBefore[lastPage] = {0, 11, 21, 31};

} // namespace

TTypeStrip::TTypeStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TypeStrip"));
    fcButGroup = new QButtonGroup(this);
    fcButGroup->setObjectName(QStringLiteral("fcButGroup"));
    fcButGroup->setExclusive(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= buttonCount; ++n) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("T%1").arg(n));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(72, 48);
        m_buttons.append(b);
        m_arrows.append(Arrow::None);
        // The group id equals the button number, which the click handler relies on to pick the
        // right slot.
        fcButGroup->addButton(b, n);
        layout->addWidget(b);
    }
    connect(fcButGroup, &QButtonGroup::idClicked, this, [this](int n) {
        if (n <= 10)
            T1Click(n);
        else if (n == 11)
            T11Click();
        else
            T12Click();
    });
}

void TTypeStrip::setTypes(const QList<Type> &types)
{
    m_types = types;
}

void TTypeStrip::place(int number, int typeNumber)
{
    QPushButton *b = m_buttons.at(number - 1);
    m_arrows[number - 1] = Arrow::None;
    if (typeNumber > m_types.size()) {
        b->setToolTip(QString());
        b->setText(QString());
        return;
    }
    const Type &t = m_types.at(typeNumber - 1);
    b->setToolTip(t.code);
    b->setText(QStringLiteral("%1.%2").arg(number).arg(t.name));
}

void TTypeStrip::arrow(int number, Arrow direction)
{
    QPushButton *b = m_buttons.at(number - 1);
    m_arrows[number - 1] = direction;
    b->setToolTip(QString());
    b->setText(direction == Arrow::Up ? QStringLiteral("▲") : QStringLiteral("▼"));
}

void TTypeStrip::drawPage(int page)
{
    m_page = std::clamp(page, 1, lastPage);
    // A type number one past the end makes place blank the button and also drop an arrow left from
    // the page before.
    for (int n = 1; n <= buttonCount; ++n)
        place(n, m_types.size() + 1); // blank
    // On page 2 this is 11, so T1 holds type 12 and T10 holds type 21.
    const int before = firstBefore[m_page - 1];
    for (int n = 1; n <= 10; ++n)
        place(n, before + n);
    const int n = int(m_types.size());
    switch (m_page) {
    case 1:
        place(11, 11);
        arrow(12, Arrow::Down);
        break;
    case 2:
    case 3: {
        // T11 takes a type only if that type is the last one. With 22 types page 2 ends with type
        // 22 on T11; with 23, T11 turns into the up arrow and type 22 opens page 3.
        const int lastOnPage = m_page == 2 ? 22 : 32;
        if (n <= lastOnPage) {
            place(11, lastOnPage);
            arrow(12, Arrow::Up);
        } else {
            arrow(11, Arrow::Up);
            arrow(12, Arrow::Down);
        }
        break;
    }
    default:
        place(11, 42);
        arrow(12, Arrow::Up);
        break;
    }
}

QString TTypeStrip::codeOf(int button) const
{
    return m_arrows.at(button - 1) == Arrow::None ? m_buttons.at(button - 1)->toolTip() : QString();
}

TTypeStrip::Arrow TTypeStrip::arrowOf(int button) const
{
    return m_arrows.at(button - 1);
}

void TTypeStrip::T1Click(int number)
{
    const QString code = codeOf(number);
    if (!code.isEmpty())
        Q_EMIT typeChosen(code);
}

void TTypeStrip::T11Click()
{
    if (arrowOf(11) == Arrow::Up)
        drawPage(m_page - 1);
    else
        T1Click(11);
}

void TTypeStrip::T12Click()
{
    if (arrowOf(12) == Arrow::Down) {
        // Page 1 draws its down arrow even for a short list. Up to 11 types fit there, so the
        // arrow then does nothing.
        if (m_types.size() >= 12)
            drawPage(m_page + 1);
    } else if (arrowOf(12) == Arrow::Up) {
        drawPage(m_page - 1);
    }
}

} // namespace terminal
