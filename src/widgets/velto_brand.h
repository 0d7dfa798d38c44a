#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;
class QRectF;

namespace velto {

// One of the brand's pictures, drawn from the application's resources at the size it is given.
class BrandImage : public QWidget {
    Q_OBJECT

public:
    QSize sizeHint() const override { return shown; }
    // The resource the picture is drawn from now.
    QString resource() const;

protected:
    BrandImage(QSize size, QWidget* parent);
    virtual QString resourceFor(bool darkTheme) const = 0;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize shown;
    QPixmap drawn;
    QString drawnFrom;
};

// The logo for the theme it is drawn in, at the given height and never wider than the given width.
class VeltoLogo : public BrandImage {
    Q_OBJECT

public:
    explicit VeltoLogo(int height, std::optional<int> maximumWidth = std::nullopt, QWidget* parent = nullptr);

protected:
    QString resourceFor(bool darkTheme) const override;
};

class VeltoMascot : public BrandImage {
    Q_OBJECT

public:
    explicit VeltoMascot(int size, QWidget* parent = nullptr);

protected:
    QString resourceFor(bool darkTheme) const override;
};

class VeltoAssistantAvatar : public BrandImage {
    Q_OBJECT

public:
    explicit VeltoAssistantAvatar(int size, QWidget* parent = nullptr);

    // Draws the avatar into `area` as the widget does, for views that move or scale it as they paint.
    static void paint(QPainter& painter, const QRectF& area);

protected:
    QString resourceFor(bool darkTheme) const override;
};

} // namespace velto
