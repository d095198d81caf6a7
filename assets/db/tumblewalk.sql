-- The game database, tumblewalk.db: the read-only catalogue shipped with the game.
-- It is copied over the player's working copy at every launch, so everything here may be
-- changed freely from one release to the next. Rows are read in insertion order.

BEGIN TRANSACTION;

-- The champion roster. odr sorts the roster; only rows with use = 1 are loaded.
-- speed: 1 very slow .. 5 very fast (a walk takes 0.3 - 0.04 * speed seconds).
-- step: how many taps may wait in the queue ahead of the champion (1 to 3).
-- Booleans are 1 for true; price is in gems and matters only when isBuyable = 1.
CREATE TABLE champion (
    championId  TEXT    NOT NULL UNIQUE,
    category    TEXT    NOT NULL,
    theme       TEXT    NOT NULL,
    name        TEXT    NOT NULL,
    description TEXT    NOT NULL DEFAULT '',
    startingHp  INTEGER NOT NULL CHECK (startingHp >= 1),
    maxHp       INTEGER NOT NULL CHECK (maxHp >= startingHp),
    speed       INTEGER NOT NULL CHECK (speed BETWEEN 1 AND 5),
    step        INTEGER NOT NULL CHECK (step BETWEEN 1 AND 3),
    isGachable  INTEGER NOT NULL DEFAULT 0,
    isBuyable   INTEGER NOT NULL DEFAULT 0,
    isHidden    INTEGER NOT NULL DEFAULT 0,
    isInApp     INTEGER NOT NULL DEFAULT 0,
    odr         INTEGER NOT NULL,
    use         INTEGER NOT NULL DEFAULT 1,
    price       INTEGER NOT NULL DEFAULT 0
);

-- Themes: forest, snow, desert, volcano.
--
-- How the roster is tuned: speed outruns the crumbling path but leaves less time to read a
-- trap; a long queue (step 3) lets a player tap ahead, a short one (step 1) asks for a tap on
-- every landing; hearts forgive. Every champion trades these three differently.
INSERT INTO champion
    (odr, championId,    name,           category,    theme,     startingHp, maxHp, speed, step, isGachable, isBuyable, isHidden, isInApp, use, price, description)
VALUES
    -- The starter: even in everything, so the first runs teach the rhythm.
    ( 1, 'kobble',      'Kobble',       'Kobold',    'forest',  3, 3, 3, 2, 1, 0, 0, 0, 1,  0, 'A plucky kobold who never looks down.'),
    -- Gacha roster.
    ( 2, 'babarian',    'Babarian',     'Warrior',   'forest',  4, 4, 2, 2, 1, 0, 0, 0, 1,  0, 'Shrugs off a thorn or two. Not in a hurry.'),
    ( 3, 'amazon',      'Amazon',       'Warrior',   'forest',  3, 3, 4, 2, 1, 0, 0, 0, 1,  0, ''),
    ( 4, 'sorceress',   'Sorceress',    'Mage',      'snow',    2, 3, 3, 3, 1, 0, 0, 0, 1,  0, 'Plans three moves ahead. Starts a heart short.'),
    ( 5, 'necromancer', 'Necromancer',  'Mage',      'volcano', 1, 4, 2, 3, 1, 0, 0, 0, 1,  0, 'Rises with one heart and gathers more on the way.'),
    ( 6, 'paladin',     'Paladin',      'Knight',    'desert',  5, 5, 1, 2, 1, 0, 0, 0, 1,  0, 'Heavy armour, heavy feet.'),
    ( 7, 'yeti',        'Yeti',         'Beast',     'snow',    4, 5, 2, 1, 1, 0, 0, 0, 1,  0, ''),
    ( 8, 'pengo',       'Pengo',        'Beast',     'snow',    2, 2, 5, 2, 1, 0, 1, 0, 1,  0, 'Slides first, thinks later.'),
    ( 9, 'mummy',       'Mummy',        'Undead',    'desert',  3, 4, 1, 3, 1, 0, 1, 0, 1,  0, 'Slow, patient, and very hard to surprise.'),
    (10, 'salamander',  'Salamander',   'Beast',     'volcano', 3, 3, 4, 1, 1, 0, 0, 0, 1,  0, ''),
    -- Bought with gems.
    (11, 'frostknight', 'Frost Knight', 'Knight',    'snow',    4, 4, 3, 1, 0, 1, 0, 0, 1, 20, 'Steady on ice, one stride at a time.'),
    (12, 'ranger',      'Ranger',       'Rogue',     'forest',  3, 3, 4, 3, 0, 1, 0, 0, 1, 30, 'Quick feet and a long view of the path.'),
    (13, 'scarab',      'Scarab',       'Beast',     'desert',  2, 3, 5, 1, 0, 1, 0, 0, 1, 40, ''),
    (14, 'golem',       'Golem',        'Construct', 'volcano', 6, 6, 1, 1, 0, 1, 0, 0, 1, 50, 'Six hearts of stone. Every step is a decision.'),
    (15, 'djinn',       'Djinn',        'Spirit',    'desert',  2, 2, 4, 3, 0, 1, 1, 0, 1, 60, 'Drifts over the sand as if it were not there.'),
    (16, 'imp',         'Imp',          'Demon',     'volcano', 2, 3, 5, 3, 0, 1, 1, 0, 1, 80, 'Fast, fragile and far ahead of you.'),
    -- Rewards for run counts; never sold, never drawn.
    (17, 'macbook',     'Macbook',      'Machine',   'desert',  3, 4, 4, 2, 0, 0, 0, 0, 1,  0, 'Awarded after 50 runs. Boots up fast.'),
    (18, 'qubicle',     'Qubicle',      'Machine',   'snow',    4, 4, 3, 3, 0, 0, 0, 0, 1,  0, 'Awarded after 100 runs. Square in every way.'),
    (19, 'brassling',   'Brassling',    'Construct', 'volcano', 5, 5, 3, 3, 0, 0, 1, 0, 1,  0, 'Awarded after 500 runs. Ticks, whirs, endures.'),
    (20, 'varrow',      'Varrow',       'Legend',    'forest',  4, 6, 5, 3, 0, 0, 1, 0, 1,  0, 'Awarded after 1000 runs. Few have seen it walk.'),
    -- Retired: kept in the file but not loaded (use = 0).
    (99, 'ghost',       'Ghost',        'Spirit',    'forest',  3, 3, 3, 2, 0, 0, 1, 0, 0,  0, '');

-- Achievement thresholds, ascending within each kind (the check stops at the first one
-- above the value). The ids are the game service's, as in settings/gameservice.json.
CREATE TABLE achievement (
    achievementId   TEXT    NOT NULL UNIQUE,
    achievementType TEXT    NOT NULL CHECK (achievementType IN ('point', 'run')),
    value           INTEGER NOT NULL
);

INSERT INTO achievement (achievementId, achievementType, value) VALUES
    ('CgkIkLvK2YwbEAIQAQ', 'run',     10),   -- achievement_10_runs
    ('CgkIkLvK2YwbEAIQAg', 'run',     50),   -- achievement_50_runs     (macbook)
    ('CgkIkLvK2YwbEAIQAw', 'run',    100),   -- achievement_100_runs    (qubicle)
    ('CgkIkLvK2YwbEAIQBA', 'run',    500),   -- achievement_500_runs    (brassling)
    ('CgkIkLvK2YwbEAIQBQ', 'run',   1000),   -- achievement_1000_runs   (varrow)
    ('CgkIkLvK2YwbEAIQBg', 'point',   50),   -- achievement_50_points
    ('CgkIkLvK2YwbEAIQBw', 'point',  100),   -- achievement_100_points
    ('CgkIkLvK2YwbEAIQCA', 'point',  200),   -- achievement_200_points
    ('CgkIkLvK2YwbEAIQCQ', 'point',  400),   -- achievement_400_points
    ('CgkIkLvK2YwbEAIQCg', 'point',  800);   -- achievement_800_points

-- Statements carried into every player file and run there once, in insertion order.
-- One statement per row; ids are never reused or edited once shipped.
CREATE TABLE dbpatch (
    patchId INTEGER NOT NULL UNIQUE,
    query   TEXT    NOT NULL
);

INSERT INTO dbpatch (patchId, query) VALUES
    -- A champion is owned at most once and an achievement earned at most once; let the
    -- file itself refuse a second row.
    (1, 'CREATE UNIQUE INDEX IF NOT EXISTS champion_championId ON champion (championId)'),
    (2, 'CREATE UNIQUE INDEX IF NOT EXISTS achievement_achievementId ON achievement (achievementId)'),
    -- The day's best daily run: its score, champion and moves (JSON), one row per date.
    (3, 'CREATE TABLE IF NOT EXISTS daily (date TEXT NOT NULL PRIMARY KEY, score INTEGER NOT NULL, championId TEXT NOT NULL, moves TEXT NOT NULL)');

COMMIT;
