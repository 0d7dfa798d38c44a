#pragma once

#include "quarnel/api/value.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QUrl>
#include <deque>
#include <optional>
#include <vector>

class QHttpServerResponder;

namespace velto::test {

// One request as the stand-in received it.
struct ReceivedRequest {
    QByteArray method;                            // "GET", "POST", ...
    QString path;                                 // as sent, segments still percent-encoded
    QList<QPair<QString, QString>> query;         // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    std::optional<QByteArray> header(QByteArrayView name) const;
    std::optional<QString> queryValue(QStringView name) const;
    // The body read as a JSON map; an empty map when it is not one.
    quarnel::Map json() const;
};

// An answer given in place of the endpoint's own.
struct CannedAnswer {
    int status = 200;
    QByteArray body{};
    QByteArray contentType = "application/json"; // "" sends no Content-Type
};

// The cloud API on 127.0.0.1, a random port unless one is given. It keeps its business data in
// memory, answers every endpoint the clients call, records each request, and can be told to answer
// a path with a canned answer or not at all.
class CloudStandIn : public QAbstractHttpServer {
public:
    explicit CloudStandIn(quint16 port = 0);

    QUrl origin() const { return address; }
    const std::vector<ReceivedRequest>& received() const { return requests; }
    // The requests received on one path (as sent).
    std::vector<ReceivedRequest> receivedOn(QStringView path) const;

    // Every later request on the path gets this answer.
    void answerWith(const QString& path, CannedAnswer answer);
    // Every later request on the path is read and never answered.
    void holdUnanswered(const QString& path);
    void clearFaults();

    // Device sync: the pushed event with this id, or every pushed event of this type, answers
    // "conflict", with the conflict id when one is given.
    void conflictOnEventId(const QString& eventId, std::optional<QString> conflictId = std::nullopt);
    void conflictOnType(const QString& type, std::optional<QString> conflictId = std::nullopt);
    // A device is known by its session token and belongs to one business: the one named here, else
    // that of the events of its first push. The events a device pushes are kept for its business and
    // served, in arrival order, to the business's other devices.
    void enrolDevice(const QString& token, const QString& businessId);
    // Changes of a device the stand-in does not know, served to every device after what came before.
    void addPullChanges(const quarnel::List& changes);
    // The events this stand-in accepted from pushes, in arrival order.
    const std::vector<quarnel::Map>& acceptedEvents() const { return accepted; }

    // User directory: the published users by id.
    const QHash<QString, quarnel::Map>& directory() const { return users; }

    // Customer sync: a customer as the cloud holds it, and an open conflict under any id.
    void putCustomer(const QString& id, const quarnel::Map& payload, bool deleted = false);
    void addCustomerConflict(const QString& id, const quarnel::Map& conflict);
    std::optional<qint64> customerVersion(const QString& id) const;
    std::optional<quarnel::Map> customerConflict(const QString& id) const;

    // Password recovery: the code issued for an e-mail, read here and never from the client.
    std::optional<QString> recoveryCode(const QString& email) const;

    // Assistant: respond gives the queued replies in order, then {"text": ""}; the usage status is the
    // "brain" map of the status reply; the proposal sync answers "synced" for each proposal unless told
    // otherwise by proposal id.
    void queueBrainReply(CannedAnswer reply) { brainReplies.push_back(std::move(reply)); }
    void setBrainStatus(const quarnel::Map& brain) { brainStatus = brain; }
    void brainSyncStatusFor(const QString& proposalId, const QString& status);

    void setProductServiceKeys(const quarnel::List& keys) { productServiceKeys = keys; }
    void setDofAnswer(const quarnel::Map& answer) { dofAnswer = answer; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Customer {
        quarnel::Map payload;
        qint64 version = 0;
        bool deleted = false;
    };
    struct Recovery {
        QString businessId;
        QString deviceKey;
        QString code;
    };

    CannedAnswer answer(const ReceivedRequest& request);
    // One change as the pull serves it; from a loaded change there is no business nor device.
    struct LoggedChange {
        std::optional<QString> businessId;
        QString pushedBy;      // the device's token
        quarnel::Value change; // a loaded one may be anything
    };

    CannedAnswer push(const ReceivedRequest& request);
    CannedAnswer pull(const ReceivedRequest& request) const;
    bool servesTo(const LoggedChange& logged, const QString& token) const;
    CannedAnswer publishUsers(const ReceivedRequest& request);
    CannedAnswer pullCustomers(const ReceivedRequest& request) const;
    CannedAnswer pushCustomers(const ReceivedRequest& request);
    CannedAnswer listCustomerConflicts() const;
    CannedAnswer resolveCustomerConflict(const QString& conflictId, const ReceivedRequest& request);
    CannedAnswer requestRecovery(const ReceivedRequest& request);
    CannedAnswer verifyRecovery(const ReceivedRequest& request);
    CannedAnswer searchProductServiceKeys(const ReceivedRequest& request) const;
    CannedAnswer brainRespond();
    CannedAnswer brainSync(const ReceivedRequest& request) const;
    quarnel::Map pushCustomerEvent(const quarnel::Map& event);
    void logCustomerChange(const QString& id);

    QUrl address;
    std::vector<ReceivedRequest> requests;
    QHash<QString, CannedAnswer> canned;
    QSet<QString> held;

    QHash<QString, std::optional<QString>> conflictEventIds;
    QHash<QString, std::optional<QString>> conflictTypes;
    QSet<QString> seenIdempotencyKeys;
    QHash<QString, QString> deviceBusinesses; // business id by device token
    std::vector<LoggedChange> changeLog;      // a pull cursor is a position in it
    std::vector<quarnel::Map> accepted;

    QHash<QString, quarnel::Map> users;

    QHash<QString, Customer> customers;
    QList<QString> customerLog; // customer ids in change order; a cursor is a position in it
    QHash<QString, quarnel::Map> customerOutcomes; // by idempotency key
    QList<QString> conflictOrder;
    QHash<QString, quarnel::Map> conflicts;
    int conflictCounter = 0;

    QHash<QString, Recovery> recoveries; // by e-mail
    quarnel::List productServiceKeys;
    std::deque<CannedAnswer> brainReplies;
    quarnel::Map brainStatus;
    QHash<QString, QString> brainSyncStatuses; // by proposal id
    quarnel::Map dofAnswer;
};

// An origin on 127.0.0.1 where nothing listens: the port of a stand-in that has gone.
inline QUrl closedCloudOrigin() {
    const CloudStandIn gone;
    return gone.origin();
}

} // namespace velto::test

Q_DECLARE_METATYPE(velto::test::CannedAnswer)
