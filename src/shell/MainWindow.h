#pragma once

#include "platform/FormControls.h"

#include <QMainWindow>

class Services;

// The main window "Form1", built from its design table.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Services& services, QWidget* parent = nullptr);

    const FormControls& controls() const { return m_controls; }
    template <typename T>
    T* control(const QString& name) const
    {
        return m_controls.get<T>(name);
    }

private:
    void buildForm();

    Services& m_services;
    FormControls m_controls;
};
