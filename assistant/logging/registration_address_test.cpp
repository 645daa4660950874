/*
 * Checks the address builders and the URL check, mostly with tables of inputs and expected texts
 * passed straight to the string functions. One test goes through the dictionary functions instead,
 * with a FakeSystem supplying the locale. The company is "Acme" throughout, so the prefix removal
 * shows in the expected models.
 */
#include "assistant/logging/registration_address.h"

#include <gtest/gtest.h>

#include "devices/device/device_keys.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

TEST(RegistrationAddress, ModelPartDropsTheCompanyPrefixAndJoinsWords) {
  struct Case {
    std::optional<std::string> model;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {"Acme DX-2700", "DX-2700"},
      {"DX 27", "DX_27"},          // no prefix: the full text stays
      {"AcmeDX 27", "AcmeDX_27"},  // the company name must be followed by a space
      {"New Acme DX 2700 Acme X", "DX_2700_Acme_X"},  // up to the first occurrence only
  };
  for (const Case& c : cases)
    EXPECT_EQ(OnlineRegistration_Model(c.model, "Acme"), c.expected) << c.model.value_or("(none)");
}

// The "?prod=" row expects no serial or language, since that form takes the product alone. In the
// row with "DX#27 ü?" the prefix goes first, the space becomes "_", and then "#", the two bytes of
// "ü" and "?" are escaped, giving "DX%2327_%C3%BC%3F".
TEST(RegistrationAddress, FormDependsOnHowTheBaseEnds) {
  struct Case {
    const char* base;
    const char* model;
    const char* serial;
    const char* expected;
  };
  const Case cases[] = {
      {"https://reg.example/index.cgi?", "Acme DX-2700", "E12345",
       "https://reg.example/index.cgi?lang=en&prod=DX-2700&sn=E12345"},
      {"https://reg.example/?prod=", "DX 27", "E12345", "https://reg.example/?prod=DX_27"},
      {"https://reg.example/register", "Acme DX-2700", "E12345", "https://reg.example/register"},
      // The product is percent-encoded for a path; the serial number is used as it is.
      {"https://reg.example/index.cgi?", "Acme DX#27 ü?", "E 1",
       "https://reg.example/index.cgi?lang=en&prod=DX%2327_%C3%BC%3F&sn=E 1"},
      {"https://reg.example/index.cgi?", "", "", "https://reg.example/index.cgi?lang=en&prod=&sn="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(onlineRegistrationLink(c.base, c.model, c.serial, "en", "Acme"), c.expected)
        << c.base << " " << c.model;
  }
}

// The base already ends in "?", because the function appends "c=" without adding a separator. An
// empty model or serial keeps its parameter name with nothing behind it.
TEST(RegistrationAddress, ThankYouPageCarriesLocaleModelAndSerial) {
  struct Case {
    const char* model;
    const char* serial;
    const char* expected;
  };
  const Case cases[] = {
      {"Acme DX 2700", "E12345",
       "https://thanks.example/?c=US&lang=en&prod=DX%202700&serial=E12345"},
      {"", "", "https://thanks.example/?c=US&lang=en&prod=&serial="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thankYouPageURL("https://thanks.example/?", "US", "en", c.model, c.serial, "Acme"),
              c.expected);
  }
}

TEST(RegistrationAddress, NavigatorFormsReadCatalogSettingsAndLocale) {
  platform::FakeSystem system;
  // Language and country differ in more than case, so exchanging them in an address would fail the
  // expectations below.
  system.currentLocale = {"de", "AT"};
  // The keys are spelled out rather than taken from the constants, so a changed constant makes
  // this test fail.
  const Dict urlSettings{{"VTBrandCompany", "Acme"},
                         {"ThankYouPageURLBaseLPRT", "https://thanks.example/label?"},
                         {"ThankYouPageURLBaseElse", "https://thanks.example/other?"}};
  // The empty model type selects the thank-you base for other machines.
  const Dict printerMedium{{"CD Model Type", ""},
                           {"URL Online Registration", "https://reg.example/index.cgi?"}};
  // This catalog has no registration address, which must give no link at all rather than an empty
  // one, while its type still selects the label printer's thank-you base.
  const Dict labelMedium{{"CD Model Type", "LPRT"}};

  // With no device the parameters remain and only their values are empty.
  EXPECT_EQ(getOnlineRegistrationLink(printerMedium, urlSettings, nullptr),
            "https://reg.example/index.cgi?lang=de&prod=&sn=");
  EXPECT_EQ(getOnlineRegistrationLink(labelMedium, urlSettings, nullptr), std::nullopt);
  EXPECT_EQ(getThankYouPageURL(printerMedium, urlSettings, nullptr),
            "https://thanks.example/other?c=AT&lang=de&prod=&serial=");
  EXPECT_EQ(getThankYouPageURL(labelMedium, urlSettings, nullptr),
            "https://thanks.example/label?c=AT&lang=de&prod=&serial=");

  // A machine whose serial number cannot be read: the model is named, the serial left empty.
  const Dict silentMachine{{kVTDeviceModelName, "Acme DX 2700"},
                           {kVTDeviceIsUSB, false},
                           {kVTDeviceIPAddressList, Array{Value("127.0.7.250")}}};
  EXPECT_EQ(getThankYouPageURL(printerMedium, urlSettings, &silentMachine),
            "https://thanks.example/other?c=AT&lang=de&prod=DX%202700&serial=");
}

// Each rejected row stops at a different point: the space and the raw "ü" bytes are not allowed
// characters, "%G1" fails on its first digit, "%4" ends before its second, and the last two have
// no colon and so no scheme. The accepted rows show that "?" and "#" may appear and that a
// parameter may be empty.
TEST(RegistrationAddress, OnlyWellFormedAddressesAreOpened) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"https://thanks.example/?c=US&lang=en&prod=DX%202700&serial=E1", true},
      {"http://reg.example/index.cgi?lang=en&prod=DX_27&sn=#top", true},
      {"https://thanks.example/?prod=DX 2700", false},  // a space
      {"https://reg.example/?prod=%G1", false},         // a broken escape
      {"https://reg.example/?prod=%4", false},
      {"https://reg.example/?prod=\xC3\xBC", false},  // not encoded
      {"reg.example/index.cgi", false},               // no scheme
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(urlFromText(c.text).has_value(), c.valid) << c.text;
}

}  // namespace
}  // namespace vt
