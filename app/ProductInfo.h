#pragma once

#include <QString>

// Addresses of the product and its makers, shown in the About window and used by the help menu.
namespace product {

// The product's web address as shown to the user, and the makers' site that a click opens.
inline QString WebAddressShown()
{
    return QStringLiteral("www.orientir.example");
}
inline QString MakerWebSite()
{
    return QStringLiteral("https://soft.orientir.example/");
}
// The on-line map of the city on the product's web site.
inline QString OnlineMapAddress()
{
    return QStringLiteral("https://www.orientir.example/map/");
}
// The developers' mail address.
inline QString MailAddress()
{
    return QStringLiteral("info@orientir.example");
}

} // namespace product
