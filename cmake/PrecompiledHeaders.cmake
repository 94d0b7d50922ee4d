# Precompiled Qt headers. Most of the time spent compiling a source file goes to Qt's headers,
# and the same ones are read again for each of the libraries' files and each of the test
# programs. Two precompiled headers are made once per build tree and reused by every target of
# their layer (REUSE_FROM):
#   core     the standard library and Qt Core: the core and store layers and their tests
#   widgets  that and Qt Gui, Qt Widgets, Qt PrintSupport: the window layer, the program and the
#            window tests
# They only save time: every file still includes what it uses, and the core and store layers
# never see a widget header through them.
# Qt Test's headers are not in them: Qt Test defines QT_TESTCASE_BUILDDIR as each test's own build
# folder, and GCC does not use a precompiled header made with another value of a macro it reads.
# GCC warns when it cannot use one (-Winvalid-pch, which CMake adds).
option(GARVEX_PRECOMPILED_HEADERS "Precompile the Qt headers the sources share" ON)

set(garvex_pch_core_headers
    <algorithm> <array> <functional> <memory> <optional> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QObject>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTemporaryDir> <QTextStream> <QVariant>)
set(garvex_pch_widgets_headers
    <QAbstractButton> <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog>
    <QFont> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMenu> <QPainter>
    <QPlainTextEdit> <QPrinter> <QPushButton> <QSpinBox> <QTableView> <QTextDocument> <QWidget>)

# The targets that make the precompiled headers: each compiles one empty file and nothing else.
if(GARVEX_PRECOMPILED_HEADERS)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/pch_host.cpp
        CONTENT "// Compiled only to make a precompiled header (cmake/PrecompiledHeaders.cmake).\n")
    add_library(garvex_pch_core OBJECT ${CMAKE_BINARY_DIR}/generated/pch_host.cpp)
    target_link_libraries(garvex_pch_core PRIVATE Qt6::Core)
    target_precompile_headers(garvex_pch_core PRIVATE ${garvex_pch_core_headers})
    add_library(garvex_pch_widgets OBJECT ${CMAKE_BINARY_DIR}/generated/pch_host.cpp)
    target_link_libraries(garvex_pch_widgets PRIVATE Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(garvex_pch_widgets PRIVATE
        ${garvex_pch_core_headers} ${garvex_pch_widgets_headers})
    set_target_properties(garvex_pch_core garvex_pch_widgets PROPERTIES AUTOMOC OFF AUTOUIC OFF)
endif()

# garvex_use_precompiled_headers(core|widgets TARGET...): the targets use that precompiled header.
function(garvex_use_precompiled_headers kind)
    if(GARVEX_PRECOMPILED_HEADERS)
        foreach(target ${ARGN})
            target_precompile_headers(${target} REUSE_FROM garvex_pch_${kind})
        endforeach()
    endif()
endfunction()
