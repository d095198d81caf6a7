-- The player database, player.db, as a new player starts: copied into the data folder on
-- the first launch only, and from then on the player's own file. Changes to the shape of
-- existing player files go out as patches in the game database (its dbpatch table).

BEGIN TRANSACTION;

-- Wallet values, the last gift time and statistics, one row per key.
CREATE TABLE player (
    key          TEXT NOT NULL PRIMARY KEY,
    integerValue INTEGER,
    stringValue  TEXT
);

-- Owned champions, in order of acquisition.
CREATE TABLE champion (
    championId TEXT    NOT NULL,
    exp        INTEGER NOT NULL DEFAULT 0,
    costume    INTEGER NOT NULL DEFAULT 0
);

-- Achievements the game service has confirmed, with the threshold reported.
CREATE TABLE achievement (
    achievementId TEXT    NOT NULL,
    value         INTEGER NOT NULL
);

-- Patches copied from the game database; patched = 1 once run.
CREATE TABLE dbpatch (
    patchId INTEGER NOT NULL UNIQUE,
    query   TEXT    NOT NULL,
    patched INTEGER NOT NULL DEFAULT 0
);

-- Enough for two gacha draws and a continue on the first day, and the gems for the
-- cheapest champion in the shop.
INSERT INTO player (key, integerValue) VALUES
    ('coin', 500),
    ('gem',   20);

INSERT INTO champion (championId, exp, costume) VALUES ('kobble', 0, 0);

COMMIT;
