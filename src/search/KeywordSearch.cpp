#include "KeywordSearch.h"

#include "platform/ControlEvents.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

KeywordSearch::KeywordSearch(const FormContext& form)
    : m_form(form)
{}

void KeywordSearch::connectHandlers()
{
    using ControlEvents::onSwitchedOn;
    onSwitchedOn(m_form.get<QAbstractButton>("Options1"), [this] { options1Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options2"), [this] { options2Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options3"), [this] { options3Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options4"), [this] { options4Click(); });
    onSwitchedOn(m_form.get<QAbstractButton>("Options5"), [this] { options5Click(); });
}

void KeywordSearch::showSecondCondition()
{
    auto* keyword = m_form.get<QLineEdit>("TextS2");
    keyword->show();
    keyword->clear();
    auto* group2 = m_form.get<QWidget>("Frame8");
    group2->setEnabled(true);
    group2->show();
    m_form.get<QWidget>("Combos2")->show();
}

void KeywordSearch::showThirdCondition()
{
    auto* keyword = m_form.get<QLineEdit>("TextS3");
    keyword->show();
    keyword->clear();
    m_form.get<QWidget>("Combos3")->show();
}

void KeywordSearch::options1Click()
{
    showSecondCondition();
}

void KeywordSearch::options2Click()
{
    showSecondCondition();
    m_form.get<QLabel>("LabelGETmsg")->setText(QStringLiteral("What Data you wnat to GET?"));
}

void KeywordSearch::options3Click()
{
    showThirdCondition();
}

void KeywordSearch::options4Click()
{
    showThirdCondition();
}

void KeywordSearch::options5Click()
{
    auto* keyword2 = m_form.get<QLineEdit>("TextS2");
    keyword2->hide();
    keyword2->clear();
    auto* group2 = m_form.get<QWidget>("Frame8");
    group2->setEnabled(false);
    group2->hide();
    m_form.get<QWidget>("TextS3")->hide(); // keeps its text
    ControlEvents::turnOff(m_form.get<QAbstractButton>("Options3"));
    ControlEvents::turnOff(m_form.get<QAbstractButton>("Options4"));
    m_form.get<QWidget>("Combos2")->hide();
    m_form.get<QWidget>("Combos3")->hide();
}
