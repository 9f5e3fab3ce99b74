#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace terminal {

// The strip of twelve buttons T1..T12 on which the goods page and the status boards choose a
// type. T1..T10 hold types; T11 holds a type or is an arrow up; T12 is an arrow down or up.
// Four strip pages reach at most 42 types; later types are never offered.
class TTypeStrip : public QWidget {
    Q_OBJECT
public:
    explicit TTypeStrip(QWidget *parent = nullptr);

    struct Type {
        QString code, name;
    };
    void setTypes(const QList<Type> &types);
    const QList<Type> &types() const { return m_types; }

    // Draws a strip page (1 to 4): blanks every button, then places the page's types.
    void drawPage(int page);
    int page() const { return m_page; }
    // The code a button holds (its hint), "" when it holds none.
    QString codeOf(int button) const;
    enum class Arrow { None, Up, Down };
    Arrow arrowOf(int button) const;

    QPushButton *button(int number) const { return m_buttons.at(number - 1); }

public Q_SLOTS:
    void T1Click(int number); // T1..T10
    void T11Click();
    void T12Click();

Q_SIGNALS:
    void typeChosen(const QString &code);

private:
    void place(int number, int typeNumber);
    void arrow(int number, Arrow direction);

    QList<Type> m_types;
    QList<QPushButton *> m_buttons;
    QList<Arrow> m_arrows;
    QButtonGroup *fcButGroup;
    int m_page = 1;
};

} // namespace terminal
