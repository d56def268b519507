#pragma once

#include <QLineEdit>
#include <QSize>

class QLabel;

// A line edit with a small picture inside its frame, on the left or the right.
class VtPicLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit VtPicLineEdit(QWidget *parent = nullptr);
    ~VtPicLineEdit() override;

    // 0 left, 1 right; margin keeps the text clear of the picture. Call once.
    void setPicPosition(int position, int margin);
    void setPicture(const QString &path, QSize size);
    void setPicText(const QString &text);

    QLabel *pictureLabel() const { return m_picture; }
    int position() const { return m_position; }

private:
    QLabel *m_picture = nullptr;
    int m_position = 0;
    int m_margin = 0;
};
