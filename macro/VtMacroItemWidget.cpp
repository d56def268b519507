#include "VtMacroItemWidget.h"

#include "VtMacro.h"
#include "VtMacroManager.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVariant>
#include <QVBoxLayout>

namespace {
const char *const kDragFormat = "macroIndex";
}

VtMacroItemWidget::VtMacroItemWidget(VtMacro *macro, int index, QWidget *parent)
    : QFrame(parent), mMacro(macro), mCheckBox(new QCheckBox(this)), mIndexLabel(new QLabel(this)),
      mNameLabel(new QLabel(this)), mBtnClose(new QToolButton(this))
{
    setProperty("active", QStringLiteral("false"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *row = new QHBoxLayout;
    mIndexLabel->setAlignment(Qt::AlignCenter);
    mBtnClose->setObjectName(QStringLiteral("btnClose"));
    mBtnClose->setToolTip(tr("删除"));
    mBtnClose->setFixedSize(15, 15);
    row->addWidget(mCheckBox);
    row->addWidget(mIndexLabel, 1);
    row->addWidget(mBtnClose);
    layout->addLayout(row);
    mNameLabel->setAlignment(Qt::AlignCenter);
    mNameLabel->setWordWrap(true);
    mNameLabel->setFixedHeight(mNameLabel->sizeHint().height() * 3);
    layout->addWidget(mNameLabel, 1);

    connect(mBtnClose, &QToolButton::clicked, this, &VtMacroItemWidget::onDelClicked);
    mCheckBox->setChecked(mMacro->selected());
    onMacroNameChanged(mMacro->name());
    connect(mCheckBox, &QCheckBox::stateChanged, this, &VtMacroItemWidget::onCheckStateChanged);
    connect(mMacro, &VtMacro::selectedChanged, this, &VtMacroItemWidget::onMacroSelectedChanged);
    connect(mMacro, &VtMacro::nameChanged, this, &VtMacroItemWidget::onMacroNameChanged);
    if (mMacro->manager())
        connect(mMacro->manager(), &VtMacroManager::activeMacroChanged, this,
                &VtMacroItemWidget::onActiveChanged);
    setFixedWidth(80);
    setFixedHeight(sizeHint().height());
    setAcceptDrops(true);
    updateIndex(index);
}

void VtMacroItemWidget::updateIndex(int index)
{
    mIndexLabel->setText(QString::number(index));
}

void VtMacroItemWidget::onMacroNameChanged(QString name)
{
    if (name.isEmpty())
    {
        const int position = mMacro->manager() ? mMacro->manager()->indexOf(mMacro) : -1;
        name = tr("宏 %1").arg(position);
    }
    mNameLabel->setText(name);
}

void VtMacroItemWidget::onCheckStateChanged(int state)
{
    if (!mCheckBox->hasFocus() || !mMacro->manager())
        return;
    if (state == Qt::Checked)
        mMacro->manager()->selectMacro(mMacro);
    else
        mMacro->manager()->unselectMacro(mMacro);
}

void VtMacroItemWidget::onMacroSelectedChanged(bool selected)
{
    mCheckBox->setChecked(selected);
}

void VtMacroItemWidget::onActiveChanged(VtMacro *macro)
{
    const QString active = property("active").toString();
    const bool mine = macro == mMacro;
    if ((mine && active == QLatin1String("false")) || (!mine && active == QLatin1String("true")))
    {
        setProperty("active", mine ? QStringLiteral("true") : QStringLiteral("false"));
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
}

void VtMacroItemWidget::onDelClicked()
{
    if (mMacro->manager())
        mMacro->manager()->removeMacro(mMacro);
}

void VtMacroItemWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (mMacro->manager())
        mMacro->manager()->setActiveMacro(mMacro);
}

void VtMacroItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
}

void VtMacroItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton)
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(kDragFormat), mIndexLabel->text().toUtf8());
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        delete drag;
    }
    QFrame::mouseMoveEvent(event);
}

void VtMacroItemWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
    QFrame::dragEnterEvent(event);
}

void VtMacroItemWidget::dragMoveEvent(QDragMoveEvent *event)
{
    event->accept();
    QFrame::dragMoveEvent(event);
}

void VtMacroItemWidget::dropEvent(QDropEvent *event)
{
    if (event->mimeData())
    {
        bool ok = false;
        const int index =
            QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kDragFormat)))
                .toInt(&ok, 10);
        emit macroItemDrop(ok ? index : 0);
    }
    QFrame::dropEvent(event);
}
