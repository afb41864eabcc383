// Drives a modal dialog that code under test opens with exec(): the action runs on the
// dialog once the event loop of exec() is running, as a user would act on the shown dialog.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

template <typename Dialog>
void WhenModalDialogShown(std::function<void(Dialog*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog of the expected class is shown";
            if (modal != nullptr) {
                modal->close();
            }
            return;
        }
        act(dialog);
    });
}
