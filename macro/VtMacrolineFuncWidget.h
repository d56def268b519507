#pragma once

#include <QWidget>

class VtMacroline;

// The insert-above, insert-below and delete buttons in the last column of a line's row.
class VtMacrolineFuncWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VtMacrolineFuncWidget(VtMacroline *line, QWidget *parent = nullptr);

    VtMacroline *macroline() const { return mMacroline; }

private slots:
    void onInsertPrev();
    void onInsertNext();
    void onDel();

private:
    VtMacroline *mMacroline;
};
