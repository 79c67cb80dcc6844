#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <limits>

// What the gateway holds for the user to decide (approvals, questions), as it is shown: the requests that have
// not expired, oldest first, the ids of the expired added to settled, and expiry set to fire when the first of
// those left expires. T has an id and createdAtMs / expiresAtMs on the gateway's clock.
// shown with the requests of incoming added, each in place of the one of its id shown before (a newer version
// of it), leaving out every request whose id is settled: a list written before a decision must not bring the
// decided request back.
template <typename T> QList<T> withRequestsAdded(QList<T> shown, const QList<T>& incoming, const QSet<QString>& settled) {
    for (const T& request : incoming) {
        const auto same = std::find_if(shown.begin(), shown.end(), [&](const T& r) { return r.id == request.id; });
        if (same == shown.end())
            shown << request;
        else
            *same = request;
    }
    shown.removeIf([&](const T& r) { return settled.contains(r.id); });
    return shown;
}

template <typename T> QList<T> pendingRequestsInOrder(QList<T> requests, QSet<QString>& settled, QTimer& expiry) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    requests.removeIf([&](const T& r) {
        if (r.expiresAtMs > now)
            return false;
        settled.insert(r.id);
        return true;
    });
    std::stable_sort(requests.begin(), requests.end(),
                     [](const T& a, const T& b) { return a.createdAtMs < b.createdAtMs; });
    expiry.stop();
    if (!requests.isEmpty()) {
        const qint64 first =
            std::min_element(requests.begin(), requests.end(),
                             [](const T& a, const T& b) { return a.expiresAtMs < b.expiresAtMs; })
                ->expiresAtMs;
        expiry.start(int(std::min<qint64>(first - now, std::numeric_limits<int>::max())));
    }
    return requests;
}
