// The floor for any Qt program here: one plain dialog with a label and a default button, and
// for the transitions the next such dialog each time the button is pressed. Takes the number
// of dialogs to show in a row (1 by default); ends after the last.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void showDialog(int number, int count) {
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Dialog %1").arg(number));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Dialog %1 von %2").arg(number).arg(count), dialog));
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::accepted, [number, count] {
        if (number < count)
            showDialog(number + 1, count);
        else
            QCoreApplication::quit();
    });
    dialog->resize(383, 284);
    dialog->show();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;
    showDialog(1, count);
    return QApplication::exec();
}
