#pragma once

#include "TerminalBase.h"

#include <QIcon>

class QPushButton;

namespace terminal {

class TTypeStrip;

// A read-only board of picture cells, one per court or locker of the chosen type, with its
// state's picture and its name; a legend of the four pictures and the type strip. Drawn once
// per choice of type; nothing is changed and nothing refreshes by itself.
class TStatusBoard : public TBase_frm {
    Q_OBJECT
public:
    static constexpr int BoardPages = 3;

    struct Design {
        const char *caption;
        const char *objectName;
        const char *typeTable, *typeCode, *typeName;
        const char *itemTable, *itemCode, *itemName;
        int columns, rows;
        const char *pictures[4]; // free, occupied, booked or hired, out of service
        bool hires;              // lockers: "CZ" and "LZ" show the hired picture
    };
    struct Item {
        QString code, state, name;
    };

    TTypeStrip *strip;
    QPushButton *btnNull;
    QPushButton *btnOpen;
    QPushButton *btnOrder;
    QPushButton *btnStop;
    QPushButton *btnNoDeskImg;
    QPushButton *btnSYY;
    QPushButton *btnXYY;
    QPushButton *btnExit;
    QList<QPushButton *> cells; // D1..Dn

    bool TypesLoaded = false;
    int BoardPage = 1;
    QList<Item> Items;

    int cellsPerPage() const { return m_design.columns * m_design.rows; }
    // The legend button whose picture a shown state takes.
    QPushButton *legendFor(const QString &state) const;

    void LoadTypeStrip();
    void LoadBoardItems(const QString &typeCode);
    void ShowBoardPage(int page);
    void SetBoardCell(int cell, const Item &item);
    void ClearBoardCellsFrom(int cell);

public Q_SLOTS:
    void FormShow() override;
    void btnSYYClick();
    void btnXYYClick();

protected:
    TStatusBoard(const Design &design, QWidget *owner);

private:
    Design m_design;
};

// "场地状态": the courts of a type.
class TSys_CdDetailfrm : public TStatusBoard {
    Q_OBJECT
public:
    explicit TSys_CdDetailfrm(QWidget *owner = nullptr);
};

// "储柜状态": the lockers of a type.
class TSys_CWGDetailfrm : public TStatusBoard {
    Q_OBJECT
public:
    explicit TSys_CWGDetailfrm(QWidget *owner = nullptr);
};

// The folder of the pictures shipped with the terminal ("TooL" beside the program).
QString pictureFolder();

} // namespace terminal
