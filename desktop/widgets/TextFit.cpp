#include "desktop/widgets/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocumentFragment>

#include <algorithm>
#include <vector>

namespace trovella {

namespace {

// A font is not made smaller than this to fit its text.
constexpr double kSmallestPointSize = 6.0;
constexpr double kPointSizeStep = 0.5;

// Dynamic properties that remember a control's described place and font size, and the
// ones the last fitting gave it (to tell the window's own changes from the fitting's).
constexpr const char* kDescribedGeometry = "trovellaDescribedGeometry";
constexpr const char* kFittedGeometry = "trovellaFittedGeometry";
constexpr const char* kDescribedPointSize = "trovellaDescribedPointSize";
constexpr const char* kFittedPointSize = "trovellaFittedPointSize";

bool HasFittedText(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

// Plain widgets and frames hold controls of their own; scroll areas, lists and the like
// hold only their own parts.
bool IsContainer(const QWidget* widget) {
    const QMetaObject* type = widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject;
}

// The label's text as it shows: rich text without its markup.
QString ShownText(const QLabel* label) {
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// What the style adds around a text in a control of this kind, measured on a text wide
// enough that no minimum width of the style comes into play.
int StyleExtra(const QWidget* control, QStyle::ContentsType type, QStyleOption& option,
               const QFontMetrics& fm) {
    const int wide = 1000;
    option.fontMetrics = fm;
    return control->style()
               ->sizeFromContents(type, &option, QSize(wide, fm.height()), control)
               .width() -
           wide;
}

// The size control needs to show its text whole in font: for a word-wrapped label
// wrapped at width; heights count for labels only (0 otherwise).
QSize Needed(const QWidget* control, const QFont& font, int width) {
    const QFontMetrics fm(font);
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QString text = ShownText(label);
        if (text.isEmpty() || !label->pixmap().isNull())
            return {};
        const int hExtra = label->width() - label->contentsRect().width() + 2 * label->margin();
        const int vExtra = label->height() - label->contentsRect().height() + 2 * label->margin();
        if (label->wordWrap()) {
            const QRect needed =
                fm.boundingRect(QRect(0, 0, std::max(1, width - hExtra), 100000),
                                Qt::TextWordWrap | static_cast<int>(label->alignment()), text);
            return {needed.width() + hExtra, needed.height() + vExtra};
        }
        int lineWidth = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            lineWidth = std::max(lineWidth, fm.horizontalAdvance(line));
        const int height = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text).height();
        return {lineWidth + hExtra, height + vExtra};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QString text = button->text();
        if (text.isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QStyle::ContentsType type =
            qobject_cast<const QCheckBox*>(button)      ? QStyle::CT_CheckBox
            : qobject_cast<const QRadioButton*>(button) ? QStyle::CT_RadioButton
                                                        : QStyle::CT_PushButton;
        return {fm.size(Qt::TextShowMnemonic, text).width() + StyleExtra(button, type, option, fm),
                0};
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        int widest = 0;
        for (int k = 0; k < list->count(); ++k)
            widest = std::max(widest, fm.horizontalAdvance(list->itemText(k)));
        if (widest == 0)
            return {};
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = list->hasFrame();
        return {widest + StyleExtra(list, QStyle::CT_ComboBox, option, fm), 0};
    }
    return {};
}

bool Fits(const QSize& need, const QRect& place) {
    return need.width() <= place.width() && need.height() <= place.height();
}

// Which way a control's text sits, and so which way the control grows first.
enum class Anchor { Left, Centre, Right };

Anchor AnchorOf(const QWidget* control) {
    if (qobject_cast<const QPushButton*>(control))
        return Anchor::Centre;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const Qt::Alignment horizontal =
            QStyle::visualAlignment(label->layoutDirection(), label->alignment()) &
            Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignRight)
            return Anchor::Right;
        if (horizontal & Qt::AlignHCenter)
            return Anchor::Centre;
    }
    return Anchor::Left;
}

// The free span [left, right) beside described on its row, up to the obstacles and the
// parent's edges.
std::pair<int, int> FreeRow(const QRect& described, const std::vector<QRect>& obstacles,
                            int parentWidth) {
    int left = 0;
    int right = parentWidth;
    for (const QRect& o : obstacles) {
        if (o.top() > described.bottom() || o.bottom() < described.top())
            continue;
        if (o.left() > described.right())
            right = std::min(right, o.left());
        else if (o.right() < described.left())
            left = std::max(left, o.right() + 1);
    }
    return {std::min(left, described.left()),
            std::max(right, described.left() + described.width())};
}

// The lowest bottom (exclusive) that described may grow down to.
int FreeBelow(const QRect& described, const std::vector<QRect>& obstacles, int parentHeight) {
    int bottom = parentHeight;
    for (const QRect& o : obstacles) {
        if (o.left() > described.right() || o.right() < described.left())
            continue;
        if (o.top() > described.bottom())
            bottom = std::min(bottom, o.top());
    }
    return std::max(bottom, described.top() + described.height());
}

// described widened to width within the free span, anchored as the text sits.
QRect Widened(const QRect& described, int width, std::pair<int, int> span, Anchor anchor) {
    width = std::min(std::max(width, described.width()), span.second - span.first);
    int left = described.left();
    if (anchor == Anchor::Right)
        left = described.left() + described.width() - width;
    else if (anchor == Anchor::Centre)
        left = described.left() - (width - described.width()) / 2;
    left = std::clamp(left, span.first, span.second - width);
    return {left, described.top(), width, described.height()};
}

struct Fitting {
    QRect place;
    double pointSize;
};

// Where and in which font size control shows its text whole, from its described place
// and size: the place as described when the text fits, else grown into the free room
// beside (for a word-wrapped label, below) it, else as large as that room allows with
// the font made smaller until the text fits.
Fitting FitOf(const QWidget* control, const QRect& described, double describedSize,
              const std::vector<QRect>& obstacles) {
    QFont font = control->font();
    if (describedSize > 0)
        font.setPointSizeF(describedSize);
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool wraps = label && label->wordWrap();
    const QSize need = Needed(control, font, described.width());
    if (Fits(need, described))
        return {described, describedSize};

    const QWidget* parent = control->parentWidget();
    QRect room = described;
    const std::pair<int, int> span = FreeRow(described, obstacles, parent->width());
    if (wraps) {
        room.setBottom(FreeBelow(described, obstacles, parent->height()) - 1);
        const QRect grown(described.topLeft(),
                          QSize(described.width(), std::max(described.height(), need.height())));
        if (Fits(need, grown) && grown.bottom() <= room.bottom())
            return {grown, describedSize};
    } else {
        const QRect grown = Widened(described, need.width(), span, AnchorOf(control));
        if (Fits(need, grown))
            return {grown, describedSize};
        room = Widened(described, span.second - span.first, span, AnchorOf(control));
    }
    if (describedSize <= 0)
        return {room, describedSize};
    double size = describedSize;
    while (size - kPointSizeStep >= kSmallestPointSize) {
        size -= kPointSizeStep;
        font.setPointSizeF(size);
        const QSize smaller = Needed(control, font, room.width());
        if (Fits(smaller, room)) {
            // Only as much of the room as the smaller text takes.
            if (wraps)
                return {
                    QRect(described.topLeft(),
                          QSize(described.width(), std::max(described.height(), smaller.height()))),
                    size};
            return {Widened(described, smaller.width(), span, AnchorOf(control)), size};
        }
    }
    return {room, size};
}

// Fits the controls among parent's children, in their order: each grows only into room
// that the ones before it have left and that the later ones take in their described
// places, so that the same texts always give the same layout.
void FitChildren(QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            children.push_back(widget);

    std::vector<QRect> places(children.size());
    std::vector<double> sizes(children.size(), 0);
    for (std::size_t k = 0; k < children.size(); ++k) {
        QWidget* child = children[k];
        places[k] = child->geometry();
        if (!HasFittedText(child))
            continue;
        // A place or font size other than the last fitting gave is the window's own.
        const QVariant fitted = child->property(kFittedGeometry);
        if (fitted.isValid() && fitted.toRect() == places[k])
            places[k] = child->property(kDescribedGeometry).toRect();
        child->setProperty(kDescribedGeometry, places[k]);
        sizes[k] = child->font().pointSizeF();
        const QVariant fittedSize = child->property(kFittedPointSize);
        if (fittedSize.isValid() && fittedSize.toDouble() == sizes[k])
            sizes[k] = child->property(kDescribedPointSize).toDouble();
        child->setProperty(kDescribedPointSize, sizes[k]);
    }

    for (std::size_t k = 0; k < children.size(); ++k) {
        QWidget* child = children[k];
        if (IsContainer(child))
            FitChildren(child);
        if (!HasFittedText(child) || child->isHidden())
            continue;
        const QRect described = places[k];
        std::vector<QRect> obstacles;
        for (std::size_t j = 0; j < children.size(); ++j)
            if (j != k && !children[j]->isHidden() && !places[j].isEmpty() &&
                !places[j].intersects(described))
                obstacles.push_back(places[j]);
        const Fitting fitting = FitOf(child, described, sizes[k], obstacles);
        places[k] = fitting.place;
        if (child->geometry() != fitting.place)
            child->setGeometry(fitting.place);
        child->setProperty(kFittedGeometry, fitting.place);
        if (fitting.pointSize > 0 && child->font().pointSizeF() != fitting.pointSize) {
            QFont font = child->font();
            font.setPointSizeF(fitting.pointSize);
            child->setFont(font);
        }
        child->setProperty(kFittedPointSize, child->font().pointSizeF());
    }
}

// Fits a window's controls when a text or font there changes (the control then asks its
// parent for a new layout) and when the window is shown.
class TextKeeper : public QObject {
public:
    explicit TextKeeper(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                FitChildren(widget);
        } else if (event->type() == QEvent::Show && watched == window_) {
            FitChildren(window_);
        } else if (event->type() == QEvent::ChildPolished) {
            // A frame or panel added later (polished once it is complete).
            Watch(static_cast<QChildEvent*>(event)->child());
        }
        return false;
    }

    // Watches widget and the containers in it.
    void Watch(QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || (widget != window_ && (widget->isWindow() || !IsContainer(widget))))
            return;
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
        for (QObject* child : widget->children())
            Watch(child);
    }

private:
    QWidget* window_;
};

} // namespace

void KeepTextsWhole(QWidget* window) {
    auto* keeper = new TextKeeper(window);
    keeper->Watch(window);
    FitChildren(window);
}

} // namespace trovella
