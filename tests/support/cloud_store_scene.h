#pragma once

#include "support/cloud_fixture.h"
#include "support/store_fixtures.h"

// An answer the stand-in may or may not give, in the sync tests' data columns.
Q_DECLARE_METATYPE(std::optional<velto::test::CannedAnswer>)

namespace velto::test {

// A store pointed at the stand-in cloud, its calls giving up quickly. Nothing goes out before the
// test gives the device its session.
struct CloudStoreScene {
    CloudStandIn cloud;
    StoreFixture fixture;

    TestStore& startStore() {
        fixture.cloudOrigin = cloud.origin();
        fixture.cloudCallTimeout = CloudFixture::shortTimeout;
        return fixture.start();
    }
    TestStore& store() { return *fixture.store; }
    void signInDevice() { QCoro::waitFor(store().setDeviceSessionToken(QStringLiteral("tok-device"))); }
};

} // namespace velto::test
