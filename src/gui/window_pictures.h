#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace pelmora::pictures {

// The program's own pictures, drawn at start in the sizes the layout gives them.

QImage Splash();                                         // 460 x 280
QImage Banner(int item_number, const QString& caption);  // 704 x 38, items 1 to 6
QByteArray NavigationIcon(int item_number);              // 36 x 36 PNG, items 1 to 7
QIcon WindowIcon();

}  // namespace pelmora::pictures
