#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class IDD_SPLASH;
}

/// \brief The window shown once at start-up: a picture of a DNA double helix
/// with an OK button in its lower right corner. OK, Enter and Escape all
/// close it.
class CSplashDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CSplashDlg(QWidget* parent = nullptr);
    ~CSplashDlg() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPaint();

    std::unique_ptr<Ui::IDD_SPLASH> m_ui;
};
