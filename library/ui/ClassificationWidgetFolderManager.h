#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The widget of the "文件夹" row: its title and the add button.
class ClassificationWidgetFolderManager : public QFrame
{
    Q_OBJECT
public:
    explicit ClassificationWidgetFolderManager(QWidget *parent = nullptr);
    QToolButton *addButton() const { return mAddButton; }
    QLabel *titleLabel() const { return mTitleLabel; }

Q_SIGNALS:
    void addButtonClicked();

public Q_SLOTS:
    void onAddToolButtonClicked();

private:
    QFrame *mTitleFrame = nullptr;
    QLabel *mTitleLabel = nullptr;
    QToolButton *mAddButton = nullptr;
};
