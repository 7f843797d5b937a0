#include "ui/volume_graph_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "reports/volume_graph_painter.h"
#include "reports/volume_graph_source.h"
#include "store/data_source.h"
#include "ui/population_names.h"
#include "ui/twips.h"
#include "ui/twips_layout_panel.h"

namespace ui {

// The drawing area Pic_Graf_Vol(0): a persistent image, drawn once per chart (and again when
// the area changes size) and only copied to the screen when uncovered. The chart's layout is
// fixed in twips: a larger area draws it larger, its proportions kept.
class VolumeGraphPanel::Area : public QWidget {
public:
    explicit Area(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Pic_Graf_Vol"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setDrawing(const reports::GraphDrawing& drawing) {
        drawing_ = drawing;
        render();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // A chart enlarged with its proportions kept is centred in the area.
        p.drawImage(std::max(0, (width() - image_.width()) / 2),
                    std::max(0, (height() - image_.height()) / 2), image_);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (event->size() != image_.size()) render();
    }

private:
    reports::GraphDrawing drawing_;
    QImage image_;

    void render() {
        // The twips of the drawing to a pixel: the screen's at the reference size, fewer
        // when the area has grown.
        const double atScreen = twipsPerInch / logicalDpiX();
        const int referenceWidth = twipsToPixels(reports::kAreaWidth, logicalDpiX());
        const int referenceHeight = twipsToPixels(reports::kAreaHeight, logicalDpiY());
        const double enlarged =
            std::min(double(width()) / referenceWidth, double(height()) / referenceHeight);
        image_ = reports::renderGraph(drawing_, atScreen / std::max(1.0, enlarged));
        update();
    }
};

namespace {
QPushButton* buttonAt(QWidget* parent, const QString& name, const QString& caption,
                      const Twips& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeInTwips(b, place);
    return b;
}
}  // namespace

VolumeGraphPanel::VolumeGraphPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    placeInTwips(this, {0, 0, 9495, 6255});

    title_ = new QLabel(reports::kInitialGraphTitle, this);
    title_->setObjectName(QStringLiteral("lbl_Pn_Graf_Vol"));
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    title_->setFont(font);
    title_->setAlignment(Qt::AlignCenter);
    placeInTwips(title_, {120, 120, 7335, 375});

    print_ =
        buttonAt(this, QStringLiteral("Command4"), QStringLiteral("PRN"), {7800, 120, 615, 375});
    close_ =
        buttonAt(this, QStringLiteral("Command3"), QStringLiteral("Fechar"), {8520, 120, 735, 375});

    area_ = new Area(this);
    placeInTwips(area_, {120, 720, double(reports::kAreaWidth), double(reports::kAreaHeight)});
    area_->setDrawing({});
    growth_.add(print_, {1, 0, 0, 0});
    growth_.add(close_, {1, 0, 0, 0});
    growth_.add(area_, fillBoth);

    choosePrinter_ = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(close_, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

void VolumeGraphPanel::draw(store::DataSource& trees) {
    const std::vector<reports::VolumeBar> bars =
        reports::accumulateBars(reports::readStakeTrees(trees));
    draw(bars, trees.databasePath());
}

void VolumeGraphPanel::draw(const std::vector<reports::VolumeBar>& bars,
                            const QString& unitDatabasePath) {
    area_->setDrawing(reports::drawBars(bars));
    // The unit's number and the population's name; the file's path in the tooltip.
    const QFileInfo file(unitDatabasePath);
    titleHead_ = QStringLiteral("Volume da Unidade Amostral %1").arg(file.completeBaseName());
    titleTail_ = QStringLiteral(" - ") + populationName(file.path());
    title_->setToolTip(QDir::toNativeSeparators(unitDatabasePath));
    fitTitle();
}

void VolumeGraphPanel::fitTitle() {
    // Left of the buttons; the population's name is shortened first, the unit's number never.
    const int room = std::max(40, print_->x() - title_->x() - 8);
    title_->setGeometry(title_->x(), title_->y(), room, title_->height());
    if (titleHead_.isEmpty()) return;
    const QFontMetrics m = title_->fontMetrics();
    const int left = room - 8 - m.horizontalAdvance(titleHead_);
    title_->setText(titleHead_ + (left > m.horizontalAdvance(QStringLiteral(" - ...."))
                                      ? m.elidedText(titleTail_, Qt::ElideRight, left)
                                      : QString()));
}

void VolumeGraphPanel::clear() {
    // Only the image changes; the title keeps the text of the last chart.
    area_->setDrawing({});
}

const QImage& VolumeGraphPanel::image() const {
    return area_->image();
}

QString VolumeGraphPanel::title() const {
    return title_->text();
}

void VolumeGraphPanel::print() {
    area_->repaint();
    // Grabbed before the printer is chosen, because the window can change while the dialog is
    // open.
    const QPixmap shot = window()->grab();
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter_ || !choosePrinter_(printer)) return;
    QPainter p;
    if (!p.begin(&printer)) {
        emit failed(QStringLiteral("Não foi possível imprimir o gráfico na impressora %1.")
                        .arg(printer.printerName()));
        return;
    }
    // The window's image, as large as the page allows with its proportions kept.
    const QRect page = p.viewport();
    // The tighter direction sets the scale: a picture of 1200 by 800 on a page of 4800 by 6800
    // becomes 4800 by 3200.
    QSize size = shot.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    p.setWindow(shot.rect());
    p.drawPixmap(0, 0, shot);
    p.end();
}

void VolumeGraphPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The title spans the panel's inner width up to the buttons, its top and height kept.
    title_->setGeometry(0, title_->y(), contentsRect().width(), title_->height());
    fitTitle();
}

}  // namespace ui
