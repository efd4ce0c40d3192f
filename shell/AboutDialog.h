// "About Tollmarch4": the program's icon, title and version; OK (or Enter, or Escape)
// closes it.
#pragma once

#include <QDialog>

class QLabel;

namespace tollmarch {

class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QString versionText() const;

private:
    QLabel* version_;
};

} // namespace tollmarch
