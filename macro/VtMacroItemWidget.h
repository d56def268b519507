#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QToolButton;
class VtMacro;

// One macro button of the macro list: position, name, tick box and delete button.
class VtMacroItemWidget : public QFrame
{
    Q_OBJECT

public:
    VtMacroItemWidget(VtMacro *macro, int index, QWidget *parent = nullptr);

    VtMacro *macro() const { return mMacro; }
    QCheckBox *checkBox() const { return mCheckBox; }
    QLabel *indexLabel() const { return mIndexLabel; }
    QLabel *nameLabel() const { return mNameLabel; }
    QToolButton *closeButton() const { return mBtnClose; }

signals:
    void macroItemDrop(int index);

public slots:
    void updateIndex(int index);
    void onMacroNameChanged(QString name);

private slots:
    void onCheckStateChanged(int state);
    void onMacroSelectedChanged(bool selected);
    void onActiveChanged(VtMacro *macro);
    void onDelClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    VtMacro *mMacro;
    QCheckBox *mCheckBox;
    QLabel *mIndexLabel;
    QLabel *mNameLabel;
    QToolButton *mBtnClose;
};
