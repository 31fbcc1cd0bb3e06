#pragma once
// Finding a window's controls by their names, as a user's tools (and Qt's tests) find them.
#include <QWidget>
#include <gtest/gtest.h>

template <class T>
T* Control(const QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    if (!control) ADD_FAILURE() << "no control named " << name;
    return control;
}
