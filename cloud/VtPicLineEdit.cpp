/*
 * Puts a label into a line edit through a layout of its own, with text margins that keep the typed
 * text away from it. setPicPosition creates the label, so it must come before setPicture and
 * setPicText, which do nothing without it.
 */
#include "VtPicLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

VtPicLineEdit::VtPicLineEdit(QWidget *parent) : QLineEdit(parent)
{}

VtPicLineEdit::~VtPicLineEdit() = default;

void VtPicLineEdit::setPicPosition(int position, int margin)
{
    m_position = position;
    m_margin = margin;
    m_picture = new QLabel(this);
    m_picture->setCursor(Qt::ArrowCursor);
    auto *spacer = new QSpacerItem(150, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(1, 0, 1, 0);
    if (position == 0)
    {
        setTextMargins(margin, 0, 0, 0);
        layout->addWidget(m_picture);
        layout->addItem(spacer);
    }
    else if (position == 1)
    {
        setTextMargins(0, 0, margin, 0);
        layout->addItem(spacer);
        layout->addWidget(m_picture);
    }
    else
    {
        // No layout has taken the spacer here, so it must be deleted by hand.
        delete spacer;
    }
    setLayout(layout);
}

void VtPicLineEdit::setPicture(const QString &path, QSize size)
{
    if (!m_picture)
        return;
    m_picture->setMaximumSize(size);
    // The proportions are kept: a 100x50 picture with size 20x20 becomes 20x10.
    m_picture->setPixmap(QPixmap(path).scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void VtPicLineEdit::setPicText(const QString &text)
{
    if (m_picture)
        m_picture->setText(text);
}
